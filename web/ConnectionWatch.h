#pragma once

#include "web/HttpExchange.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kora::web {

class PendingAnswer;

// Keeps the time of every connection on a thread of its own, so that no client holds a
// place for long and no answer waits past its deadline:
// - a request must be in whole (headers and body) within `requestTime` from its start
//   (the connection's start, or the end of the answer before on a kept connection),
//   within `busyRequestTime` while more than `busyConnections` connections are open;
//   otherwise its connection is cut, however steadily its bytes come;
// - a request that waits for the worker gets `late` at its deadline.
// The library calls Opened, Closed, Answering and Reading on its own thread.
class ConnectionWatch {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        Clock::duration requestTime;
        Clock::duration busyRequestTime;
        std::size_t busyConnections;
    };

    ConnectionWatch(Limits limits, HttpResponse late);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // A connection's key (the library keeps it as the socket's context); `socket` is its
    // socket, which the watch duplicates so that it can cut it without a race with the
    // library's closing of its own descriptor.
    void* Opened(int socket);
    void Closed(void* key);
    // The request is in; with a pending answer, its deadline is watched.
    void Answering(void* key, std::shared_ptr<PendingAnswer> pending = nullptr);
    // The answer went out: the next request on the connection starts now.
    void Reading(void* key);
    // How many connections were cut so far.
    std::size_t Cut() const;
    // Waits, at most `within`, until no pending answer is left unsent (at the end, so that
    // those given then still go out).
    void WaitUntilAnswered(Clock::duration within);
    // Ends the thread; from then on nothing is cut and no late answer is given.
    void Stop();

private:
    struct Connection {
        int socket = -1; // the duplicate
        Clock::time_point since;
        bool reading = true;
        bool cut = false;
        std::shared_ptr<PendingAnswer> pending;
    };
    void Run();

    const Limits m_limits;
    const HttpResponse m_late;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<void*, std::unique_ptr<Connection>> m_connections;
    std::size_t m_cut = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kora::web

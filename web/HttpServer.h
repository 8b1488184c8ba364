#pragma once

#include "core/Result.h"
#include "web/HttpExchange.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct MHD_Daemon;

namespace kora::web {

class ListenAddress;

// kora-web's HTTP side, on libmicrohttpd: one thread of the library's own polls every
// connection (epoll) and answers what it can at once (`quick`: the page's files, the
// sign-in, every refusal); a request that needs the scheduler waits, its connection
// suspended, for the one worker thread (`slow`), so that the page never waits for the bus.
// What a hostile or slow client can hold is bounded:
// - kMaxConnections connections at once, each cut after kIdleSeconds without a byte;
// - a whole request (headers and body) must be in within kRequestTime of its start, or
//   kBusyRequestTime while more than kBusyConnections connections are open, however
//   steadily its bytes come;
// - kConnectionMemory bytes per connection for the request line and headers;
// - a body beyond the route's limit: refused by its Content-Length before a byte of it
//   is read (413), and cut off where a body without a length passes it.
// An answer from the worker goes out kAnswerTime after the request at the latest: `late`
// when the worker has not given one by then.
// Every response carries the page's security headers: its own content only
// (Content-Security-Policy), never in a frame, no sniffing, no referrer, no caching.
class HttpServer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kMaxConnections = 64;
    static constexpr unsigned kIdleSeconds = 15;
    static constexpr std::chrono::seconds kRequestTime{10};
    static constexpr std::chrono::seconds kBusyRequestTime{2};
    static constexpr std::size_t kBusyConnections = kMaxConnections / 2;
    static constexpr std::chrono::seconds kAnswerTime{9};
    // At Stop, how long the answers given then may take to go out.
    static constexpr std::chrono::seconds kEndingTime{2};
    static constexpr std::size_t kConnectionMemory = 32 * 1024;

    struct Handlers {
        // On the library's thread: the answer, or nothing when `slow` must give it.
        std::function<std::optional<HttpResponse>(const HttpRequest&)> quick;
        // On the worker's thread, by the deadline.
        std::function<HttpResponse(const HttpRequest&, Clock::time_point deadline)> slow;
        // Ends what `slow` waits for at once, from another thread (at Stop).
        std::function<void()> interrupt;
        // The body limit of a request, known from its first line.
        std::function<std::size_t(const std::string& method, const std::string& path)> limit;
        HttpResponse late;   // the worker gave no answer by the deadline
        HttpResponse ending; // the server stops before the worker answered
    };

    explicit HttpServer(Handlers handlers);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens and serves on the library's thread; a failure says why (the address in
    // use, not this machine's).
    Result Start(const ListenAddress& address);
    void Stop();

    // What the library's callbacks reach: the handlers, the worker and the watch.
    struct Shared;

private:
    std::unique_ptr<Shared> m_shared;
    MHD_Daemon* m_daemon = nullptr;
    int m_socket = -1;
};

} // namespace kora::web

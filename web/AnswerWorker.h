#pragma once

#include "web/HttpExchange.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kora::web {

class PendingAnswer;

// The one thread that answers the requests that need the scheduler, in the order they
// came, so that the library's thread never waits for the bus. A request whose deadline
// passed while it waited (the watch answered it already) is skipped.
class AnswerWorker {
public:
    using Clock = std::chrono::steady_clock;
    using Work = std::function<HttpResponse(const HttpRequest&, Clock::time_point deadline)>;

    // `work` must not throw; `interrupt` ends the work in progress at once (from Stop);
    // `ending` answers what is left then.
    AnswerWorker(Work work, std::function<void()> interrupt, HttpResponse ending);
    ~AnswerWorker();
    AnswerWorker(const AnswerWorker&) = delete;
    AnswerWorker& operator=(const AnswerWorker&) = delete;

    // After Stop, the request is answered with `ending` at once.
    void Push(std::shared_ptr<PendingAnswer> pending);
    void Stop();

private:
    void Run();

    Work m_work;
    std::function<void()> m_interrupt;
    HttpResponse m_ending;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<PendingAnswer>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kora::web

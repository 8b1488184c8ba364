#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class QObject;

namespace kora {

// Runs the calls to the recorder on a thread of their own, one job at a time, so that
// the program's own thread never waits for the recorder: the bus keeps being served and
// the windows keep painting while the recorder takes its time (its pauses of 10 and 2
// seconds, or a call that takes up to the bus's time-out).
//
// A job gets no access to the schedule: the caller hands it copies of what it needs.
// Whatever a job raises ends it; `done` then gets the text of a RecorderError (or of
// any other failure), or nothing when it ran through or was cancelled. `done` runs on
// the thread of `context`, through its event loop.
class RecorderWorker {
public:
    using Job = std::function<void()>;
    using Done = std::function<void(std::optional<std::string> failure)>;

    explicit RecorderWorker(QObject* context);
    // Waits for a job in progress; call Cancel first when the program is ending.
    ~RecorderWorker();
    RecorderWorker(const RecorderWorker&) = delete;
    RecorderWorker& operator=(const RecorderWorker&) = delete;

    // True from Run until `done` has been called. Only the context's thread asks.
    bool IsBusy() const { return m_busy; }
    // Starts a job; the worker must not be busy.
    void Run(Job job, Done done);
    // Waits until the job in progress has ended (its `done` is still to be delivered);
    // false when it has not ended within `timeout`.
    bool WaitForJobEnd(std::chrono::milliseconds timeout);

private:
    void Loop();

    QObject* m_context;
    bool m_busy = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Job m_job;
    Done m_done;
    bool m_running = false; // a job is on the worker thread
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace kora

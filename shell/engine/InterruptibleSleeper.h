#pragma once

#include "core/ISleeper.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace kora {

// Raised out of a pause that was interrupted: the recorder job that paused ends there.
class RecorderJobCancelled : public std::runtime_error {
public:
    RecorderJobCancelled() : std::runtime_error("cancelled") {}
};

// The recorder's pauses on the worker thread. They block that thread for their whole
// length, unless the program is ending: then Interrupt() ends the pause at once and the
// pause raises RecorderJobCancelled, so that no further call goes out. Given a sleeper of
// its own (a test's), a pause is that sleeper's instead of the real time.
class InterruptibleSleeper : public ISleeper {
public:
    // Told (on the sleeping thread) when a pause begins and when it has ended (0).
    using PauseObserver = std::function<void(std::chrono::milliseconds)>;

    explicit InterruptibleSleeper(PauseObserver observer = {}, ISleeper* time = nullptr)
        : m_observer(std::move(observer)), m_time(time) {}

    void Sleep(std::chrono::milliseconds duration) override;
    // Ends the current and every later pause. Any thread.
    void Interrupt();
    // Pauses last their length again.
    void Reset();

private:
    PauseObserver m_observer;
    ISleeper* m_time;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_interrupted = false;
};

} // namespace kora

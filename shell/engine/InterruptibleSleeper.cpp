/*
 * Each pause tells the observer its length and then 0, waits on the test sleeper or until its
 * deadline or an interrupt, and raises RecorderJobCancelled when the flag is set, including a flag
 * set before it began.
 */
#include "shell/engine/InterruptibleSleeper.h"

namespace kora {

void InterruptibleSleeper::Sleep(std::chrono::milliseconds duration) {
    if (m_observer) {
        m_observer(duration);
    }
    bool interrupted = false;
    if (m_time != nullptr) {
        // The test sleeper is not woken by Interrupt: the flag is read only once it returns.
        m_time->Sleep(duration);
        const std::lock_guard lock(m_mutex);
        interrupted = m_interrupted;
    } else {
        std::unique_lock lock(m_mutex);
        const auto until = std::chrono::steady_clock::now() + duration;
        m_wake.wait_until(lock, until, [this] { return m_interrupted; });
        interrupted = m_interrupted;
    }
    if (m_observer) {
        m_observer(std::chrono::milliseconds(0));
    }
    if (interrupted) {
        throw RecorderJobCancelled();
    }
}

void InterruptibleSleeper::Interrupt() {
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_wake.notify_all();
}

void InterruptibleSleeper::Reset() {
    const std::lock_guard lock(m_mutex);
    m_interrupted = false;
}

} // namespace kora

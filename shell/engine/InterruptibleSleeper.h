#pragma once

#include "core/ISleeper.h"

#include <condition_variable>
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
// pause raises RecorderJobCancelled, so that no further call goes out.
class InterruptibleSleeper : public ISleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override;
    // Ends the current and every later pause. Any thread.
    void Interrupt();

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_interrupted = false;
};

} // namespace kora

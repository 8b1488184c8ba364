#pragma once

#include "core/ISleeper.h"

namespace kora {

// Blocks the calling thread for the whole duration, also when a signal interrupts it.
class ThreadSleeper : public ISleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override;
};

} // namespace kora

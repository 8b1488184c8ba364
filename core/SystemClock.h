#pragma once

#include "core/IClock.h"

namespace kora {

// The real clock (CLOCK_REALTIME): it jumps when the user or the network sets the time.
class SystemClock : public IClock {
public:
    std::int64_t NowMilliseconds() override;
    // The steady clock (CLOCK_MONOTONIC on Linux), which stands still while the machine
    // is suspended.
    std::int64_t AwakeMilliseconds() override;
};

} // namespace kora

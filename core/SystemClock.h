#pragma once

#include "core/IClock.h"

namespace kora {

// The real clock (CLOCK_REALTIME): it jumps when the user or the network sets the time.
class SystemClock : public IClock {
public:
    std::int64_t NowMilliseconds() override;
};

} // namespace kora

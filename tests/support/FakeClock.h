#pragma once

#include "core/IClock.h"

namespace kora::test {

// A clock that stands where the test puts it (milliseconds since 1970 UTC).
class FakeClock : public IClock {
public:
    std::int64_t NowMilliseconds() override { return now; }
    // The awake clock goes with `now` unless a test sets it (a machine that slept).
    std::int64_t AwakeMilliseconds() override { return awake < 0 ? now : awake; }
    std::int64_t now = 0;
    std::int64_t awake = -1;
};

} // namespace kora::test

#pragma once

#include <cstdint>

namespace kora {

// The system clock: the current time as milliseconds since 1 January 1970 00:00 UTC.
// The program reads the real clock; tests may set the time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowMilliseconds() = 0;
    // A clock that only moves while the machine is awake and never jumps (milliseconds
    // from any start): beside NowMilliseconds it tells a machine that slept from a
    // program that was held up. By default it is the system clock (a clock that never
    // sleeps).
    virtual std::int64_t AwakeMilliseconds() { return NowMilliseconds(); }
};

} // namespace kora

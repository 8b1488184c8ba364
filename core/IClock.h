#pragma once

#include <cstdint>

namespace kora {

// The system clock: the current time as milliseconds since 1 January 1970 00:00 UTC.
// The program reads the real clock; tests may set the time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowMilliseconds() = 0;
};

} // namespace kora

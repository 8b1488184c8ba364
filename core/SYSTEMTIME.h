#pragma once

#include <cstdint>

namespace kora {

// Calendar components as the date-time value exchanges them with date pickers and
// callers. Every field is 16-bit unsigned, which is why composition cuts its
// components to 16 bits. wDayOfWeek counts from Sunday = 0.
struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

} // namespace kora

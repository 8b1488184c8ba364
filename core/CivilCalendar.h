#pragma once

#include <cstdint>

namespace kora {

// Proleptic Gregorian calendar arithmetic on day numbers counted from
// 30 December 1899 (day 0 of the OLE Automation date).
class CivilCalendar {
public:
    struct Date {
        std::int64_t year;
        unsigned month; // 1-12
        unsigned day;   // 1-31
    };

    static bool IsLeapYear(std::int64_t year);
    static unsigned DaysInMonth(std::int64_t year, unsigned month);
    static std::int64_t DayNumber(std::int64_t year, unsigned month, unsigned day);
    static Date DateOfDayNumber(std::int64_t dayNumber);
    // The day number of 1 January 1970, the first day of the Unix epoch.
    static constexpr std::int64_t kUnixEpochDayNumber = 25569;
    // 0 = Sunday.
    static unsigned DayOfWeek(std::int64_t dayNumber);
};

} // namespace kora

/*
 * Converts between proleptic Gregorian dates and day numbers from 30 December 1899 by shifting the
 * 1970-based results of the two civil algorithms, and derives leap years, month lengths and
 * weekdays from the same rules. DayNumber and DateOfDayNumber are inverses, and other code leans
 * on them for exact calendar arithmetic.
 */
#include "core/CivilCalendar.h"

namespace kora {
namespace {

// Days from 1 January 1970 to 30 December 1899 is -25569.
constexpr std::int64_t kUnixDayOfOleDayZero = -25569;

// Howard Hinnant's days_from_civil / civil_from_days, on 1970-based day counts.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years count from March, so January and February belong to the year before and the leap day
    // falls at the end of the counted year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilCalendar::Date CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2 ? 1 : 0), m, d};
}

} // namespace

bool CivilCalendar::IsLeapYear(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned CivilCalendar::DaysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1-12 gives 0 days, so any day checked against it is rejected.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t CivilCalendar::DayNumber(std::int64_t year, unsigned month, unsigned day) {
    // Subtracting the negative offset adds 25569: 1 January 1970 gives 0 + 25569, equal to
    // kUnixEpochDayNumber.
    return DaysFromCivil(year, month, day) - kUnixDayOfOleDayZero;
}

CivilCalendar::Date CivilCalendar::DateOfDayNumber(std::int64_t dayNumber) {
    return CivilFromDays(dayNumber + kUnixDayOfOleDayZero);
}

unsigned CivilCalendar::DayOfWeek(std::int64_t dayNumber) {
    // Day 0, 30 December 1899, was a Saturday.
    const std::int64_t r = (dayNumber + 6) % 7;
    // The remainder keeps the dividend's sign, so day -7 gives (-7 + 6) % 7 = -1, lifted to 6, a
    // Saturday like day 0.
    return static_cast<unsigned>(r < 0 ? r + 7 : r);
}

} // namespace kora

/*
 * Converts between calendar fields and a double day count on a continuous scale, each value
 * carrying a valid or invalid status. Compose checks the fields and builds the value; Decompose
 * turns a valid value back into fields, rounded to whole seconds, and the getters read single
 * fields through it, giving -1 when it fails. FromEpochSeconds goes through the local time zone.
 * Stored values before day 0 keep their time of day as a positive fraction counted away from zero,
 * so DateFromDouble and DoubleFromDate translate at each arithmetic step.
 */
#include "core/COleDateTime.h"

#include "core/CivilCalendar.h"

#include <cmath>
#include <ctime>

namespace kora {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// 1 January 100 00:00:00 and the start of 1 January 10000 on the continuous scale.
constexpr double kFirstUsableDay = -657434.0;
constexpr double kEndOfUsableDays = 2958466.0;

// Day bounds come from CivilCalendar, so 29 February passes only in leap years. The hour, minute
// and second fields are unsigned, so only their upper bounds are checked.
bool Compose(const SYSTEMTIME& st, DATE& out) {
    if (st.wYear < 100 || st.wYear > 9999 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > CivilCalendar::DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 ||
        st.wMinute > 59 || st.wSecond > 59) {
        return false;
    }
    const auto dayNumber =
        static_cast<double>(CivilCalendar::DayNumber(st.wYear, st.wMonth, st.wDay));
    const double timeOfDay =
        static_cast<double>(st.wHour * 3600 + st.wMinute * 60 + st.wSecond) / kSecondsPerDay;
    // For example, day -1 at 06:00 (0.25) is stored as -1.25, not -0.75.
    out = dayNumber >= 0 ? dayNumber + timeOfDay : dayNumber - timeOfDay;
    return true;
}

bool Decompose(const COleDateTime& value, SYSTEMTIME& st) {
    if (value.m_status != COleDateTime::valid) {
        return false;
    }
    const double continuous = COleDateTime::DoubleFromDate(value.m_dt);
    // The end bound is exclusive, so a value just below it still decomposes.
    if (!(continuous >= kFirstUsableDay && continuous < kEndOfUsableDays)) {
        return false; // also rejects NaN
    }
    auto dayNumber = static_cast<std::int64_t>(std::floor(continuous));
    const double fraction = continuous - std::floor(continuous);
    // The value is rounded to the nearest second, and milliseconds are always 0.
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * kSecondsPerDay));
    // For example, a fraction of 0.9999999 rounds to 86400 seconds, which becomes 00:00:00 on the
    // following day.
    if (seconds >= 86400) { // rounds up to midnight: the next day
        seconds -= 86400;
        ++dayNumber;
    }
    const CivilCalendar::Date date = CivilCalendar::DateOfDayNumber(dayNumber);
    if (date.year < 100 || date.year > 9999) {
        return false;
    }
    st.wYear = static_cast<std::uint16_t>(date.year);
    st.wMonth = static_cast<std::uint16_t>(date.month);
    st.wDay = static_cast<std::uint16_t>(date.day);
    st.wDayOfWeek = static_cast<std::uint16_t>(CivilCalendar::DayOfWeek(dayNumber));
    st.wHour = static_cast<std::uint16_t>(seconds / 3600);
    st.wMinute = static_cast<std::uint16_t>(seconds / 60 % 60);
    st.wSecond = static_cast<std::uint16_t>(seconds % 60);
    st.wMilliseconds = 0;
    return true;
}

// Returns -1 for an invalid or out-of-range value, so a caller can tell it from any real field.
template <typename Field>
int Component(const COleDateTime& value, Field field) {
    SYSTEMTIME st;
    return Decompose(value, st) ? static_cast<int>(st.*field) : -1;
}

} // namespace

// The narrowing casts wrap negative inputs, for example a month of -1 becomes 65535, which Compose
// then refuses and marks invalid.
COleDateTime::DateTimeStatus COleDateTime::SetDateTime(std::int32_t year, std::int32_t month,
                                                       std::int32_t day, std::int32_t hour,
                                                       std::int32_t minute, std::int32_t second) {
    SYSTEMTIME st;
    st.wYear = static_cast<std::uint16_t>(year);
    st.wMonth = static_cast<std::uint16_t>(month);
    st.wDay = static_cast<std::uint16_t>(day);
    st.wHour = static_cast<std::uint16_t>(hour);
    st.wMinute = static_cast<std::uint16_t>(minute);
    st.wSecond = static_cast<std::uint16_t>(second);
    *this = st;
    return m_status;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
    m_status = Compose(st, m_dt) ? valid : invalid;
    return *this;
}

// Negative counts and failed conversions give an invalid result. The fields are local wall-clock
// time.
COleDateTime COleDateTime::FromEpochSeconds(std::int64_t secondsSinceEpoch) {
    COleDateTime result;
    std::tm local{};
    const auto count = static_cast<std::time_t>(secondsSinceEpoch);
    // Years outside 100-9999 are refused before the 16-bit cut could fold them into range.
    if (secondsSinceEpoch < 0 || localtime_r(&count, &local) == nullptr ||
        local.tm_year < 100 - 1900 || local.tm_year > 9999 - 1900) {
        result.m_status = invalid;
        return result;
    }
    result.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec);
    return result;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    return Decompose(*this, st);
}

bool COleDateTime::GetAsTm(std::tm& tm) const {
    SYSTEMTIME st;
    if (!Decompose(*this, st)) {
        return false;
    }
    tm = std::tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = st.wDayOfWeek;
    // A value of -1 leaves daylight saving to be decided by whoever normalises the tm.
    tm.tm_isdst = -1;
    return true;
}

int COleDateTime::GetYear() const {
    return Component(*this, &SYSTEMTIME::wYear);
}
int COleDateTime::GetMonth() const {
    return Component(*this, &SYSTEMTIME::wMonth);
}
int COleDateTime::GetDay() const {
    return Component(*this, &SYSTEMTIME::wDay);
}
int COleDateTime::GetHour() const {
    return Component(*this, &SYSTEMTIME::wHour);
}
int COleDateTime::GetMinute() const {
    return Component(*this, &SYSTEMTIME::wMinute);
}
int COleDateTime::GetSecond() const {
    return Component(*this, &SYSTEMTIME::wSecond);
}

COleDateTime& COleDateTime::operator+=(COleDateTimeSpan span) {
    // The span is added on the continuous scale, so adding across day 0 is correct. The status is
    // left as it was.
    m_dt = DateFromDouble(DoubleFromDate(m_dt) + span.m_span);
    return *this;
}

COleDateTime COleDateTime::operator+(COleDateTimeSpan span) const {
    COleDateTime sum = *this;
    sum += span;
    sum.m_status = valid;
    return sum;
}

// For example, -0.75 has floor -1 and becomes -1 + (-1 + 0.75) = -1.25, matching Compose.
DATE COleDateTime::DateFromDouble(double value) {
    if (value >= 0) {
        return value;
    }
    const double g = std::floor(value);
    return g + (g - value);
}

} // namespace kora

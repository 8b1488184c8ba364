#pragma once

#include "core/COleDateTimeSpan.h"
#include "core/SYSTEMTIME.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace kora {

using DATE = double;

// A point in time as an OLE Automation date: days since 30 December 1899 00:00 in a
// double, the fraction being the time of day. For days before day 0 the fraction is
// taken away from the day number (29 December 1899 06:00 is -1.25), so ordering and
// arithmetic go through the continuous scale of DoubleFromDate/DateFromDouble.
//
// Nothing here throws: a failed composition or conversion shows in the status, getters
// then return -1, and every comparison with a value that is not valid is false (except
// that two null values are equal). The fields are public because the schedule file
// stores and restores them exactly as held.
class COleDateTime {
public:
    enum DateTimeStatus : std::int32_t { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt, DateTimeStatus status) : m_dt(dt), m_status(status) {}

    // Each component is cut to 16 bits unsigned first, as a SYSTEMTIME field holds it.
    DateTimeStatus SetDateTime(std::int32_t year, std::int32_t month, std::int32_t day,
                               std::int32_t hour, std::int32_t minute, std::int32_t second);
    // Day of week and milliseconds are ignored.
    COleDateTime& operator=(const SYSTEMTIME& st);
    // The local time (process time zone) of a count of seconds since 1970-01-01 00:00 UTC;
    // invalid for a negative count or one that does not break down into years 100-9999.
    static COleDateTime FromEpochSeconds(std::int64_t secondsSinceEpoch);

    // Components with the time of day rounded to the nearest second; FALSE unless valid
    // and within 1 January 100 to 31 December 9999.
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    // The same components for the C library's time functions, with tm_isdst -1 so that
    // mktime lets the time zone's rules decide; FALSE where GetAsSystemTime is.
    bool GetAsTm(std::tm& tm) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    DateTimeStatus GetStatus() const { return m_status; }

    // Inline: the tick compares every event's times every second.
    bool operator==(const COleDateTime& other) const {
        return m_status == other.m_status &&
               ((m_status == valid && m_dt == other.m_dt) || m_status == null);
    }
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const {
        return m_status == valid && other.m_status == valid &&
               DoubleFromDate(m_dt) < DoubleFromDate(other.m_dt);
    }
    bool operator>(const COleDateTime& other) const { return other < *this; }

    // Leaves the status as it was.
    COleDateTime& operator+=(COleDateTimeSpan span);
    // Always valid, whatever the operands' statuses.
    COleDateTime operator+(COleDateTimeSpan span) const;

    // The continuous scale: before day 0 the fraction counts the other way.
    static double DoubleFromDate(DATE dt) {
        if (dt >= 0) {
            return dt;
        }
        const double c = std::ceil(dt);
        return c - (dt - c);
    }
    static DATE DateFromDouble(double value);

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

} // namespace kora

/*
 * Reads event-file numbers, dates and times as the C library would, composes them into date-times,
 * shifts guide times to local time and writes the texts back from a local time or a UTC moment.
 * With the fixed offset, ToLocal adds the hours and FromLocal subtracts them in whole calendar
 * minutes, so the round trip is exact. With UTC, ToLocal goes through timegm and FromEpochSeconds,
 * and the way back through mktime and gmtime_r.
 */
#include "core/EpgTimeText.h"

#include "core/CivilCalendar.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace kora {

std::optional<std::int32_t> EpgTimeText::ScanDecimal(std::string_view text) {
    std::size_t i = 0;
    // Space and '\t' to '\r' are the white space of isspace in the "C" locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size() || text[i] < '0' || text[i] > '9') {
        return std::nullopt;
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping one past the maximum keeps the minimum reachable: "-2147483648" and
        // "-99999999999" both give -2147483648, and their positive forms give 2147483647.
        if (value > kLimit + 1) {
            value = kLimit + 1; // saturated; more digits change nothing
        }
    }
    if (negative) {
        return static_cast<std::int32_t>(-value);
    }
    return static_cast<std::int32_t>(value > kLimit ? kLimit : value);
}

std::int32_t EpgTimeText::DecimalValue(std::string_view text) {
    return ScanDecimal(text).value_or(0);
}

std::string_view EpgTimeText::Piece(std::string_view text, std::size_t first, std::size_t length) {
    // The guard keeps substr from throwing when `first` is past the end; a short length is cut at
    // the end by substr itself.
    return first >= text.size() ? std::string_view() : text.substr(first, length);
}

COleDateTime EpgTimeText::Compose(std::string_view date, std::string_view time) {
    COleDateTime value;
    // An empty piece reads as 0, so a date text shorter than eight bytes gives day or month 0; the
    // minute starts at byte 3, skipping the separator.
    value.SetDateTime(DecimalValue(Piece(date, 0, 4)), DecimalValue(Piece(date, 4, 2)),
                      DecimalValue(Piece(date, 6, 2)), DecimalValue(Piece(time, 0, 2)),
                      DecimalValue(Piece(time, 3, 2)), 0);
    return value;
}

COleDateTime EpgTimeText::ToLocal(const COleDateTime& epgTime, std::int32_t offsetHours, bool utc) {
    if (!utc) {
        COleDateTime local = epgTime;
        local += COleDateTimeSpan::FromWholeHours(offsetHours);
        return local;
    }
    std::tm utcParts;
    if (!epgTime.GetAsTm(utcParts)) {
        // The value is kept, but marked invalid so that it matches nothing.
        return COleDateTime(epgTime.m_dt, COleDateTime::invalid);
    }
    // A timegm failure returns -1, which FromEpochSeconds marks invalid as a negative count.
    const std::time_t seconds = timegm(&utcParts);
    return COleDateTime::FromEpochSeconds(static_cast<std::int64_t>(seconds));
}

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

std::optional<EpgTimeText::Texts> TextsOf(std::int64_t year, int month, int day, int hour,
                                          int minute) {
    // The bounds also keep the year at four digits: 100 prints as "0100", so the date is always
    // eight bytes.
    if (year < 100 || year > 9999) {
        return std::nullopt;
    }
    char date[16];
    char time[8];
    std::snprintf(date, sizeof date, "%04d%02d%02d", static_cast<int>(year), month, day);
    std::snprintf(time, sizeof time, "%02d:%02d", hour, minute);
    return EpgTimeText::Texts{date, time};
}

std::optional<EpgTimeText::Texts> TextsOfTm(const std::tm& parts) {
    return TextsOf(static_cast<std::int64_t>(parts.tm_year) + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour, parts.tm_min);
}

} // namespace

std::optional<EpgTimeText::Texts> EpgTimeText::FromLocal(int year, int month, int day, int hour,
                                                         int minute, std::int32_t offsetHours,
                                                         bool utc) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > static_cast<int>(CivilCalendar::DaysInMonth(year, static_cast<unsigned>(month))) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    if (utc) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_isdst = -1; // the zone's rules for that date decide
        // -1 is the failure value; the time comes back in UTC, the form ToLocal with `utc` reads.
        const std::time_t seconds = std::mktime(&local);
        if (seconds == static_cast<std::time_t>(-1)) {
            return std::nullopt;
        }
        std::tm parts{};
        if (gmtime_r(&seconds, &parts) == nullptr) {
            return std::nullopt;
        }
        return TextsOfTm(parts);
    }
    // Whole minutes on the calendar: exact, whatever the offset.
    const std::int64_t minutes =
        CivilCalendar::DayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
            kMinutesPerDay +
        hour * 60 + minute - static_cast<std::int64_t>(offsetHours) * 60;
    // Division rounding down: 30 December 1899 00:30 with offset 1 gives -30 minutes, day -1, and
    // 1410 minutes into it, 29 December 23:30.
    const std::int64_t dayNumber = minutes >= 0
                                       ? minutes / kMinutesPerDay
                                       : -((-minutes + kMinutesPerDay - 1) / kMinutesPerDay);
    const std::int64_t inDay = minutes - dayNumber * kMinutesPerDay;
    const CivilCalendar::Date date = CivilCalendar::DateOfDayNumber(dayNumber);
    return TextsOf(date.year, static_cast<int>(date.month), static_cast<int>(date.day),
                   static_cast<int>(inDay / 60), static_cast<int>(inDay % 60));
}

std::optional<EpgTimeText::Texts> EpgTimeText::FromUtc(std::int64_t utcSeconds,
                                                       std::int32_t offsetHours, bool utc) {
    // With `utc` the file holds UTC, so the moment is only broken down; otherwise its local time
    // takes the offset path, dropping the seconds.
    const auto seconds = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    if (utc) {
        if (gmtime_r(&seconds, &parts) == nullptr) {
            return std::nullopt;
        }
        return TextsOfTm(parts);
    }
    if (localtime_r(&seconds, &parts) == nullptr) {
        return std::nullopt;
    }
    return FromLocal(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min, offsetHours, false);
}

} // namespace kora

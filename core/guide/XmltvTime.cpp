/*
 * Reads an XMLTV time into seconds since 1970 UTC: a run of 8, 10, 12 or 14 digits gives year,
 * month, day and the optional hour, minute and second, each range-checked in that order, then an
 * optional zone gives an offset that is subtracted. Each rejection goes through Fail, which names
 * the quoted text and the reason, so the caller gets either an error or a time, never a partial
 * one.
 */
#include "core/guide/XmltvTime.h"

#include "core/CivilCalendar.h"
#include "core/guide/GuideText.h"

#include <string>

namespace kora::guide {
namespace {

// 1 January 1970 as a day number of CivilCalendar (counted from 30 December 1899).
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only given runs of at most four digits, so the value cannot overflow an int.
int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

XmltvTime::Parsed Fail(std::string_view text, Text why) {
    XmltvTime::Parsed parsed;
    parsed.error = KORA_TEXT("kora::guide::XmltvTime", "%1 is not an XMLTV time: %2")
                       .Arg(GuideText::Quoted(text))
                       .Arg(std::move(why));
    return parsed;
}

// The zone after the date and time, in seconds east of UTC; false when it is none.
bool ZoneOffset(std::string_view zone, int& offset, Text& why) {
    // Zone names must match exactly; anything else must be a sign and four digits.
    if (zone == "UTC" || zone == "GMT" || zone == "Z") {
        offset = 0;
        return true;
    }
    const bool signOk = !zone.empty() && (zone.front() == '+' || zone.front() == '-');
    // Without a sign, digits stays empty and fails the four-digit test below.
    const std::string_view digits = signOk ? zone.substr(1) : std::string_view{};
    bool allDigits = digits.size() == 4;
    for (const char c : digits) {
        allDigits = allDigits && IsDigit(c);
    }
    if (!allDigits) {
        why = KORA_TEXT("kora::guide::XmltvTime",
                        "the zone %1 is neither an offset +hhmm or -hhmm nor UTC, GMT or Z")
                  .Arg(GuideText::Quoted(zone));
        return false;
    }
    const int hours = Number(digits.substr(0, 2));
    const int minutes = Number(digits.substr(2, 2));
    if (hours > 23 || minutes > 59) {
        why = KORA_TEXT("kora::guide::XmltvTime", "the offset %1 is not a time of day")
                  .Arg(GuideText::Quoted(zone));
        return false;
    }
    // "+0130" gives 5400 seconds, "-0500" gives -18000.
    offset = (hours * 3600 + minutes * 60) * (zone.front() == '-' ? -1 : 1);
    return true;
}

} // namespace

XmltvTime::Parsed XmltvTime::Parse(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) {
        ++digits;
    }
    if (digits == 0) {
        return Fail(
            text, KORA_TEXT("kora::guide::XmltvTime", "it does not begin with the date YYYYMMDD"));
    }
    // A run of 9 digits, or of more than 14, is refused here, before any field is read.
    if (digits != 8 && digits != 10 && digits != 12 && digits != 14) {
        return Fail(text, KORA_TEXT("kora::guide::XmltvTime",
                                    "it begins with %1 digits, not 8, 10, 12 or 14 (YYYYMMDD, then "
                                    "hh, mm and ss)")
                              .Arg(std::to_string(digits)));
    }
    // What the text leaves out of the time counts as zero.
    int fields[6] = {
        Number(text.substr(0, 4)), Number(text.substr(4, 2)), Number(text.substr(6, 2)), 0, 0, 0};
    // Each further pair fills the next field: with 10 digits only fields[3], the hour, is set, and
    // minutes and seconds stay 0.
    for (std::size_t i = 8; i < digits; i += 2) {
        fields[3 + (i - 8) / 2] = Number(text.substr(i, 2));
    }
    const auto [year, month, day, hour, minute, second] = fields;
    if (month < 1 || month > 12) {
        return Fail(
            text,
            KORA_TEXT("kora::guide::XmltvTime", "there is no month %1").Arg(std::to_string(month)));
    }
    // Checked after the month, since the month's length depends on a valid month; day is at least
    // 1 here, so the cast keeps its value.
    if (day < 1 || static_cast<unsigned>(day) > CivilCalendar::DaysInMonth(year, month)) {
        return Fail(text, KORA_TEXT("kora::guide::XmltvTime", "month %1 of %2 has no day %3")
                              .Arg(std::to_string(month))
                              .Arg(std::to_string(year))
                              .Arg(std::to_string(day)));
    }
    if (hour > 23) {
        return Fail(
            text,
            KORA_TEXT("kora::guide::XmltvTime", "there is no hour %1").Arg(std::to_string(hour)));
    }
    if (minute > 59) {
        return Fail(text, KORA_TEXT("kora::guide::XmltvTime", "there is no minute %1")
                              .Arg(std::to_string(minute)));
    }
    if (second > 59) {
        return Fail(text, KORA_TEXT("kora::guide::XmltvTime", "there is no second %1")
                              .Arg(std::to_string(second)));
    }

    std::string_view zone = text.substr(digits);
    // One space may separate the zone from the time; a second one reaches ZoneOffset, which
    // refuses it as not a sign.
    if (zone.starts_with(' ')) {
        zone.remove_prefix(1);
        if (zone.empty()) {
            return Fail(text, KORA_TEXT("kora::guide::XmltvTime",
                                        "a space ends it where the zone belongs"));
        }
    }
    int offset = 0;
    if (!zone.empty()) {
        Text why;
        if (!ZoneOffset(zone, offset, why)) {
            return Fail(text, why);
        }
    }
    const std::int64_t days =
        CivilCalendar::DayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        CivilCalendar::kUnixEpochDayNumber;
    Parsed parsed;
    // The offset is subtracted to reach UTC: "20241027013000 +0200" is 5400 seconds into its day
    // minus 7200, so 23:30 UTC of the day before.
    parsed.utcSeconds = days * 86400 + hour * 3600 + minute * 60 + second - offset;
    return parsed;
}

} // namespace kora::guide

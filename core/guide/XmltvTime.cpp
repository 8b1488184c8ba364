#include "core/guide/XmltvTime.h"

#include "core/CivilCalendar.h"
#include "core/guide/GuideText.h"

namespace kora::guide {
namespace {

// 1 January 1970 as a day number of CivilCalendar (counted from 30 December 1899).
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

XmltvTime::Parsed Fail(std::string_view text, std::string_view why) {
    XmltvTime::Parsed parsed;
    parsed.error = GuideText::Quoted(text);
    parsed.error += " is not an XMLTV time: ";
    parsed.error += why;
    return parsed;
}

std::string Numbered(std::string_view what, int value) {
    std::string text(what);
    text += ' ';
    text += std::to_string(value);
    return text;
}

// The zone after the date and time, in seconds east of UTC; false when it is none.
bool ZoneOffset(std::string_view zone, int& offset, std::string& why) {
    if (zone == "UTC" || zone == "GMT" || zone == "Z") {
        offset = 0;
        return true;
    }
    const bool signOk = !zone.empty() && (zone.front() == '+' || zone.front() == '-');
    const std::string_view digits = signOk ? zone.substr(1) : std::string_view{};
    bool allDigits = digits.size() == 4;
    for (const char c : digits) {
        allDigits = allDigits && IsDigit(c);
    }
    if (!allDigits) {
        why = "the zone ";
        why += GuideText::Quoted(zone);
        why += " is neither an offset +hhmm or -hhmm nor UTC, GMT or Z";
        return false;
    }
    const int hours = Number(digits.substr(0, 2));
    const int minutes = Number(digits.substr(2, 2));
    if (hours > 23 || minutes > 59) {
        why = "the offset ";
        why += GuideText::Quoted(zone);
        why += " is not a time of day";
        return false;
    }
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
        return Fail(text, "it does not begin with the date YYYYMMDD");
    }
    if (digits != 8 && digits != 10 && digits != 12 && digits != 14) {
        std::string why = "it begins with ";
        why += std::to_string(digits);
        why += " digits, not 8, 10, 12 or 14 (YYYYMMDD, then hh, mm and ss)";
        return Fail(text, why);
    }
    // What the text leaves out of the time counts as zero.
    int fields[6] = {
        Number(text.substr(0, 4)), Number(text.substr(4, 2)), Number(text.substr(6, 2)), 0, 0, 0};
    for (std::size_t i = 8; i < digits; i += 2) {
        fields[3 + (i - 8) / 2] = Number(text.substr(i, 2));
    }
    const auto [year, month, day, hour, minute, second] = fields;
    if (month < 1 || month > 12) {
        return Fail(text, Numbered("there is no month", month));
    }
    if (day < 1 || static_cast<unsigned>(day) > CivilCalendar::DaysInMonth(year, month)) {
        std::string why = Numbered("month", month);
        why += " of ";
        why += std::to_string(year);
        why += Numbered(" has no day", day);
        return Fail(text, why);
    }
    if (hour > 23) {
        return Fail(text, Numbered("there is no hour", hour));
    }
    if (minute > 59) {
        return Fail(text, Numbered("there is no minute", minute));
    }
    if (second > 59) {
        return Fail(text, Numbered("there is no second", second));
    }

    std::string_view zone = text.substr(digits);
    if (zone.starts_with(' ')) {
        zone.remove_prefix(1);
        if (zone.empty()) {
            return Fail(text, "a space ends it where the zone belongs");
        }
    }
    int offset = 0;
    if (!zone.empty()) {
        std::string why;
        if (!ZoneOffset(zone, offset, why)) {
            return Fail(text, why);
        }
    }
    const std::int64_t days =
        CivilCalendar::DayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        CivilCalendar::kUnixEpochDayNumber;
    Parsed parsed;
    parsed.utcSeconds = days * 86400 + hour * 3600 + minute * 60 + second - offset;
    return parsed;
}

} // namespace kora::guide

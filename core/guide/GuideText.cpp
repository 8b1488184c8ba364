/*
 * Formats what problems show about a file: Quoted puts a file's text in double quotes, shortened
 * with "..." when longer than the limit and passed through PrintableText, and Utc turns seconds
 * since 1970 into a UTC date and time.
 */
#include "core/guide/GuideText.h"

#include "core/CivilCalendar.h"
#include "core/PrintableText.h"
#include "core/Utf8.h"

namespace kora::guide {
namespace {

// 1 January 1970 as a day number of CivilCalendar (counted from 30 December 1899).
void AppendTwoDigits(int value, std::string& out) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

} // namespace

std::string GuideText::Quoted(std::string_view text, std::size_t limit) {
    std::string shown = "\"";
    if (text.size() > limit) {
        // CutBefore gives the cut position for `limit`, and only the part before it is shown.
        shown += PrintableText::Of(text.substr(0, Utf8::CutBefore(text, limit)));
        shown += "...";
    } else {
        shown += PrintableText::Of(text);
    }
    shown += '"';
    return shown;
}

std::string GuideText::Utc(std::int64_t utcSeconds) {
    // Integer division truncates toward zero, so negative times are moved down a whole day: -1
    // gives days 0 and seconds -1, then days -1 and seconds 86399, which is 1969-12-31 23:59:59
    // UTC.
    std::int64_t days = utcSeconds / 86400;
    std::int64_t seconds = utcSeconds % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const CivilCalendar::Date date =
        CivilCalendar::DateOfDayNumber(days + CivilCalendar::kUnixEpochDayNumber);
    std::string text = std::to_string(date.year);
    text += '-';
    AppendTwoDigits(static_cast<int>(date.month), text);
    text += '-';
    AppendTwoDigits(static_cast<int>(date.day), text);
    text += ' ';
    AppendTwoDigits(static_cast<int>(seconds / 3600), text);
    text += ':';
    AppendTwoDigits(static_cast<int>(seconds / 60 % 60), text);
    // Whole minutes end at "hh:mm", so 5400 prints as "1970-01-01 01:30 UTC".
    if (seconds % 60 != 0) {
        text += ':';
        AppendTwoDigits(static_cast<int>(seconds % 60), text);
    }
    text += " UTC";
    return text;
}

} // namespace kora::guide

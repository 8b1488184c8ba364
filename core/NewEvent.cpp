/*
 * Checks the eight values of a requested event and writes them as an XML event file. Problem
 * builds every check's message up front, in a fixed order, and returns the first one that is not
 * empty, so the order of the array is the order of priority. Each text check reports length first,
 * then encoding, then control characters. The date, time and channel checks quote the offending
 * value, shortened by Quoted. FileText escapes the values for element content and does no checking
 * of its own.
 */
#include "core/NewEvent.h"

#include "core/CivilCalendar.h"
#include "core/EpgTimeText.h"
#include "core/Utf8.h"

#include <string_view>

namespace kora {
namespace {

// Empty text is not all digits, so an empty date, time or channel part always fails its check.
// Only ASCII 0-9 count, so a sign or a space fails.
bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Wraps a value in quotes for a message. It keeps the prefix that Utf8::CutBefore allows for 40
// and adds an ellipsis only when something was cut off.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown = "\"";
    const std::size_t keep = Utf8::CutBefore(text, kShown);
    shown.append(text.substr(0, keep));
    if (keep < text.size()) {
        shown += "...";
    }
    shown += '"';
    return shown;
}

// Why a text cannot stand in the file: not UTF-8, a control character, too long.
// The sentences of one text field, whole, so that each language can say them its way.
struct FieldWords {
    const char* tooLong; // %1: the limit in bytes
    const char* control;
    const char* notUtf8;
};

constexpr FieldWords kStationWords{
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The station is longer than %1 bytes."),
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The station holds a control character."),
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The station is not UTF-8 text.")};
constexpr FieldWords kTitleWords{
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The title is longer than %1 bytes."),
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The title holds a control character."),
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The title is not UTF-8 text.")};
constexpr FieldWords kDescriptionWords{
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The description is longer than %1 bytes."),
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The description holds a control character."),
    KORA_TRANSLATE_NOOP("kora::NewEvent", "The description is not UTF-8 text.")};

// The byte length is checked before any decoding, so an over-long text reports only its length.
// Decoding stops at the first malformed sequence, and malformed input wins over a control
// character found earlier. Even with lineBreaks a carriage return counts as a control character,
// and U+FFFE and U+FFFF are refused too.
Text TextProblem(const FieldWords& words, std::string_view text, std::size_t limit,
                 bool lineBreaks) {
    if (text.size() > limit) {
        return Text(NewEvent::kContext, words.tooLong).Arg(std::to_string(limit));
    }
    bool wellFormed = true;
    bool control = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t length = Utf8::DecodeOne(text.substr(i), cp);
        if (length == 0) {
            wellFormed = false;
            break;
        }
        const bool allowed = lineBreaks && (cp == '\n' || cp == '\t');
        if ((cp < 0x20 && !allowed) || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xFFFE ||
            cp == 0xFFFF) {
            control = true;
        }
        i += length;
    }
    if (!wellFormed) {
        return Text(NewEvent::kContext, words.notUtf8);
    }
    return control ? Text(NewEvent::kContext, words.control) : Text();
}

// Empty text is blank. Only space, tab, CR and LF count as blank, so a title made of other white
// space passes.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Example: YYYY0431 fails because April has 30 days. Years below 100 fail even when the eight
// digits name a real day.
Text DateProblem(const char* words, std::string_view date) {
    if (date.size() == 8 && AllDigits(date)) {
        const int year = EpgTimeText::DecimalValue(date.substr(0, 4));
        const int month = EpgTimeText::DecimalValue(date.substr(4, 2));
        const int day = EpgTimeText::DecimalValue(date.substr(6, 2));
        if (year >= 100 && month >= 1 && month <= 12 && day >= 1 &&
            day <=
                static_cast<int>(CivilCalendar::DaysInMonth(year, static_cast<unsigned>(month)))) {
            return {};
        }
    }
    return Text(NewEvent::kContext, words).Arg(Quoted(date));
}

// Requires exactly two digits on each side of the colon: 7:30 fails on length, and 24:00 and 12:60
// fail on range.
Text TimeProblem(const char* words, std::string_view time) {
    if (time.size() == 5 && time[2] == ':' && AllDigits(time.substr(0, 2)) &&
        AllDigits(time.substr(3, 2)) && EpgTimeText::DecimalValue(time.substr(0, 2)) < 24 &&
        EpgTimeText::DecimalValue(time.substr(3, 2)) < 60) {
        return {};
    }
    return Text(NewEvent::kContext, words).Arg(Quoted(time));
}

// Splits at the first comma, so a second comma lands in the service part and fails AllDigits. The
// five-digit limit bounds each part before its value is compared: 70000,1 fails, and 0,65535
// passes.
Text ChannelProblem(std::string_view channel) {
    const auto comma = channel.find(',');
    if (comma != std::string_view::npos) {
        const std::string_view first = channel.substr(0, comma);
        const std::string_view second = channel.substr(comma + 1);
        if (AllDigits(first) && AllDigits(second) && first.size() <= 5 && second.size() <= 5 &&
            EpgTimeText::DecimalValue(first) <= 65535 &&
            EpgTimeText::DecimalValue(second) <= 65535) {
            return {};
        }
    }
    return KORA_TEXT("kora::NewEvent", "The channel %1 is not a transport stream ID and a service "
                                       "ID (0-65535) written as TSID,SID.")
        .Arg(Quoted(channel));
}

// Only &, < and > are replaced, which is enough inside element text. Multibyte UTF-8 sequences
// pass byte for byte, since none of their bytes equals one of these characters.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

void AppendElement(std::string& out, const char* name, std::string_view value) {
    out += "    <";
    out += name;
    out += '>';
    AppendEscaped(out, value);
    out += "</";
    out += name;
    out += ">\n";
}

} // namespace

// Every check runs before any result is chosen. A missing station is reported before the station's
// encoding, and every text field is checked before the dates, the times and the channel.
Text NewEvent::Problem() const {
    Text checks[] = {
        IsBlank(station) ? KORA_TEXT("kora::NewEvent", "The station is missing.") : Text(),
        TextProblem(kStationWords, station, kMaxStationBytes, false),
        IsBlank(title) ? KORA_TEXT("kora::NewEvent", "The title is missing.") : Text(),
        TextProblem(kTitleWords, title, kMaxTitleBytes, false),
        TextProblem(kDescriptionWords, description, kMaxDescriptionBytes, true),
        DateProblem(KORA_TRANSLATE_NOOP("kora::NewEvent",
                                        "The start date %1 is not a day written as YYYYMMDD."),
                    startDate),
        TimeProblem(KORA_TRANSLATE_NOOP("kora::NewEvent",
                                        "The start time %1 is not a time written as HH:MM."),
                    startTime),
        DateProblem(KORA_TRANSLATE_NOOP("kora::NewEvent",
                                        "The end date %1 is not a day written as YYYYMMDD."),
                    endDate),
        TimeProblem(KORA_TRANSLATE_NOOP("kora::NewEvent",
                                        "The end time %1 is not a time written as HH:MM."),
                    endTime),
        ChannelProblem(rfChannel),
    };
    for (Text& problem : checks) {
        if (!problem.Empty()) {
            return std::move(problem);
        }
    }
    return {};
}

// Writes the values as given; AppendEscaped's escaping is the only change made to them.
std::string NewEvent::FileText() const {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tvpi>\n  <event>\n";
    AppendElement(text, "station", station);
    AppendElement(text, "start-date", startDate);
    AppendElement(text, "start-time", startTime);
    AppendElement(text, "end-date", endDate);
    AppendElement(text, "end-time", endTime);
    AppendElement(text, "program-title", title);
    AppendElement(text, "program-description", description);
    AppendElement(text, "rf-channel", rfChannel);
    text += "  </event>\n</tvpi>\n";
    return text;
}

// Joins the two numbers without range checks: RfChannel(-1, 2) gives -1,2, which ChannelProblem
// then rejects.
std::string NewEvent::RfChannel(int transportStreamId, int serviceId) {
    std::string text = std::to_string(transportStreamId);
    text += ',';
    text += std::to_string(serviceId);
    return text;
}

} // namespace kora

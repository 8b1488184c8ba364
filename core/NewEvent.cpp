#include "core/NewEvent.h"

#include "core/CivilCalendar.h"
#include "core/EpgTimeText.h"
#include "core/Utf8.h"

#include <string_view>

namespace kora {
namespace {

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
std::string TextProblem(const char* what, std::string_view text, std::size_t limit,
                        bool lineBreaks) {
    if (text.size() > limit) {
        std::string problem = "The ";
        problem += what;
        problem += " is longer than ";
        problem += std::to_string(limit);
        problem += " bytes.";
        return problem;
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
    std::string problem;
    if (!wellFormed || control) {
        problem = "The ";
        problem += what;
        problem += wellFormed ? " holds a control character." : " is not UTF-8 text.";
    }
    return problem;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string DateProblem(const char* what, std::string_view date) {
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
    std::string problem = "The ";
    problem += what;
    problem += " ";
    problem += Quoted(date);
    problem += " is not a day written as YYYYMMDD.";
    return problem;
}

std::string TimeProblem(const char* what, std::string_view time) {
    if (time.size() == 5 && time[2] == ':' && AllDigits(time.substr(0, 2)) &&
        AllDigits(time.substr(3, 2)) && EpgTimeText::DecimalValue(time.substr(0, 2)) < 24 &&
        EpgTimeText::DecimalValue(time.substr(3, 2)) < 60) {
        return {};
    }
    std::string problem = "The ";
    problem += what;
    problem += " ";
    problem += Quoted(time);
    problem += " is not a time written as HH:MM.";
    return problem;
}

std::string ChannelProblem(std::string_view channel) {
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
    std::string problem = "The channel ";
    problem += Quoted(channel);
    problem += " is not a transport stream ID and a service ID (0-65535) written as TSID,SID.";
    return problem;
}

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

std::string NewEvent::Problem() const {
    const std::string checks[] = {
        IsBlank(station) ? std::string("The station is missing.") : std::string(),
        TextProblem("station", station, kMaxStationBytes, false),
        IsBlank(title) ? std::string("The title is missing.") : std::string(),
        TextProblem("title", title, kMaxTitleBytes, false),
        TextProblem("description", description, kMaxDescriptionBytes, true),
        DateProblem("start date", startDate),
        TimeProblem("start time", startTime),
        DateProblem("end date", endDate),
        TimeProblem("end time", endTime),
        ChannelProblem(rfChannel),
    };
    for (const std::string& problem : checks) {
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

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

std::string NewEvent::RfChannel(int transportStreamId, int serviceId) {
    std::string text = std::to_string(transportStreamId);
    text += ',';
    text += std::to_string(serviceId);
    return text;
}

} // namespace kora

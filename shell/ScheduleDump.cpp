/*
 * Turns a schedule file into console output. Run loads the file through ScheduleFile and, on a
 * failed load, writes one reason to the error stream and returns 1. Otherwise it writes
 * EventJson's form of the whole schedule, or one numbered Line per event starting at 1. Line
 * builds each row from the helpers here, which render dates, states and free text.
 */
#include "shell/ScheduleDump.h"

#include "core/CItem.h"
#include "core/JsonText.h"
#include "core/Utf8.h"
#include "shell/ConsoleText.h"
#include "shell/EventJson.h"
#include "store/ScheduleFile.h"

#include <cstdio>
#include <ostream>

namespace kora {
namespace {

// A valid date prints as YYYY-MM-DD HH:MM:SS. A date that cannot become a SYSTEMTIME is named by
// its status, and any status other than null or invalid shows the raw day count and the status
// number.
std::string DateTimeText(const COleDateTime& value) {
    SYSTEMTIME st;
    if (value.GetAsSystemTime(st)) {
        char text[64];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth,
                      st.wDay, st.wHour, st.wMinute, st.wSecond);
        return text;
    }
    switch (value.m_status) {
    case COleDateTime::null:
        return "(no date)";
    case COleDateTime::invalid:
        return "(invalid date)";
    default:
        return "(date " + JsonText::Number(value.m_dt) + ", status " +
               std::to_string(value.m_status) + ")";
    }
}

std::string Printable(std::string_view text) {
    std::string out;
    // Code points below 0x20 and DEL become \xNN, so a newline in a title prints as \x0a; every
    // other code point is copied in its own UTF-8 bytes.
    Utf8::ForEachCodePoint(text, [&out](char32_t cp, std::string_view encoded) {
        if (cp < 0x20 || cp == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(cp));
            out += escaped;
        } else {
            out += encoded;
        }
    });
    return out;
}

std::string StateText(EventStatus status) {
    const std::string_view text = EventStatusText(status);
    // A status that EventStatusText has no name for prints by number, as in "state 7".
    return text.empty() ? "state " + std::to_string(static_cast<std::int32_t>(status))
                        : std::string(text);
}

} // namespace

std::string ScheduleDump::Line(std::size_t number, const CItem& item) {
    std::string line = std::to_string(number) + ". [" + StateText(item.m_nStatus) + "] " +
                       DateTimeText(item.m_dtStart) + " - " + DateTimeText(item.m_dtEnd) + " | " +
                       Printable(item.m_strStation) + " | " + Printable(item.m_strTitle) +
                       " | tsid " + std::to_string(item.m_nTransportStreamId) + ", sid " +
                       std::to_string(item.m_nServiceId);
    if (!item.m_strDescription.empty()) {
        line += " | " + Printable(item.m_strDescription);
    }
    return line;
}

int ScheduleDump::Run(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    ScheduleLoadResult loaded = ScheduleFile().Load(path);
    if (loaded.outcome != ScheduleLoadResult::loaded) {
        std::string reason;
        if (loaded.missing) {
            reason = "there is no schedule file at " + path;
        } else if (loaded.message.find(path) != std::string::npos) {
            reason = loaded.message; // the file error's sentence names the file already
        } else {
            reason = path + ": " + loaded.message;
        }
        err << ConsoleText::kPrefix << ConsoleText::Printable(reason) << "\n";
        return 1;
    }
    if (json) {
        out << EventJson::Schedule(loaded.items) << "\n";
    } else {
        std::size_t number = 0;
        for (const auto& item : loaded.items) {
            out << Line(++number, *item) << "\n";
        }
    }
    return ConsoleText::Finish(out, err);
}

} // namespace kora

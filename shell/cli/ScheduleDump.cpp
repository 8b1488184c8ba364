#include "shell/cli/ScheduleDump.h"

#include "core/CItem.h"
#include "core/JsonText.h"
#include "core/Utf8.h"
#include "shell/EventJson.h"
#include "shell/cli/ConsoleText.h"
#include "store/ScheduleStream.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace kora {
namespace {

// Output is gathered in pieces of this size, so memory stays the same for any schedule.
constexpr std::size_t kOutputPiece = 64 * 1024;

// "00" to "99": numbers are written two digits at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the two digits of `value` (below 100) at `at`.
void PutPair(char* at, unsigned value) {
    std::memcpy(at, &kDigitPairs[2 * value], 2);
}

void AppendNumber(std::string& out, std::int64_t value) {
    char digits[21];
    char* end = digits + sizeof digits;
    char* at = end;
    std::uint64_t rest =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    while (rest >= 100) {
        at -= 2;
        PutPair(at, static_cast<unsigned>(rest % 100));
        rest /= 100;
    }
    if (rest >= 10) {
        at -= 2;
        PutPair(at, static_cast<unsigned>(rest));
    } else {
        *--at = static_cast<char>('0' + rest);
    }
    if (value < 0) {
        *--at = '-';
    }
    out.append(at, static_cast<std::size_t>(end - at));
}

void AppendDateTime(std::string& out, const COleDateTime& value) {
    SYSTEMTIME st;
    if (value.GetAsSystemTime(st)) {
        // A decomposed date's year has four digits (100 is written 0100) and its other
        // fields two.
        char text[] = "0000-00-00 00:00:00";
        PutPair(text, st.wYear / 100u);
        PutPair(text + 2, st.wYear % 100u);
        PutPair(text + 5, st.wMonth);
        PutPair(text + 8, st.wDay);
        PutPair(text + 11, st.wHour);
        PutPair(text + 14, st.wMinute);
        PutPair(text + 17, st.wSecond);
        out.append(text, sizeof text - 1);
        return;
    }
    switch (value.m_status) {
    case COleDateTime::null:
        out += "(no date)";
        return;
    case COleDateTime::invalid:
        out += "(invalid date)";
        return;
    default:
        out += "(date ";
        out += JsonText::Number(value.m_dt);
        out += ", status ";
        AppendNumber(out, value.m_status);
        out += ')';
        return;
    }
}

void AppendEscape(std::string& out, const char* prefix, char32_t cp, int width) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) {
        out += kHex[(cp >> shift) & 0xF];
    }
}

// Whether the eight bytes at `at` are all printable ASCII (0x20 to 0x7E).
bool PrintableAsciiWord(const char* at) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t low = word & kLow7; // no byte carries into the next below
    const std::uint64_t delOrHigh = (low + 0x0101010101010101ULL) | word;
    const std::uint64_t control = ~(low + 0x6060606060606060ULL);
    return ((delOrHigh | control) & kHigh) == 0;
}

// How many bytes at the start of `text` are printable ASCII, eight at a time: most texts
// are wholly so and are then appended in one piece.
std::size_t PrintableAsciiPrefix(std::string_view text) {
    std::size_t at = 0;
    if (text.size() >= 8) {
        while (at + 8 <= text.size() && PrintableAsciiWord(text.data() + at)) {
            at += 8;
        }
        // The last bytes as one word that overlaps the ones already checked.
        if (at + 8 > text.size() && PrintableAsciiWord(text.data() + text.size() - 8)) {
            return text.size();
        }
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x20 &&
           static_cast<unsigned char>(text[at]) < 0x7F) {
        ++at;
    }
    return at;
}

// A station, title or description on one line of a terminal: C0 controls and DEL as \xNN,
// C1 controls (which a terminal may take for the start of an escape sequence) and the
// line and paragraph separators as \uNNNN; bytes that are not UTF-8 as U+FFFD.
void AppendPrintable(std::string& out, std::string_view text) {
    const std::size_t plain = PrintableAsciiPrefix(text);
    out.append(text.data(), plain);
    if (plain == text.size()) {
        return;
    }
    Utf8::ForEachCodePoint(text.substr(plain), [&out](char32_t cp, std::string_view encoded) {
        if (cp < 0x20 || cp == 0x7F) {
            AppendEscape(out, "\\x", cp, 2);
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            AppendEscape(out, "\\u", cp, 4);
        } else {
            out += encoded;
        }
    });
}

void AppendState(std::string& out, EventStatus status) {
    const std::string_view text = EventStatusText(status);
    if (text.empty()) {
        out += "state ";
        AppendNumber(out, static_cast<std::int32_t>(status));
    } else {
        out += text;
    }
}

void AppendLine(std::string& out, std::size_t number, const ScheduleEventView& event) {
    AppendNumber(out, static_cast<std::int64_t>(number));
    out += ". [";
    AppendState(out, event.status);
    out += "] ";
    AppendDateTime(out, event.start);
    out += " - ";
    AppendDateTime(out, event.end);
    out += " | ";
    AppendPrintable(out, event.station);
    out += " | ";
    AppendPrintable(out, event.title);
    out += " | tsid ";
    AppendNumber(out, event.transportStreamId);
    out += ", sid ";
    AppendNumber(out, event.serviceId);
    if (!event.description.empty()) {
        out += " | ";
        AppendPrintable(out, event.description);
    }
}

int Failure(const std::string& path, const ScheduleLoadResult& failed, std::ostream& err) {
    std::string reason;
    const std::string message = failed.message.English();
    if (failed.missing) {
        reason = "there is no schedule file at " + path;
    } else if (message.find(path) != std::string::npos) {
        reason = message; // the file error's sentence names the file already
    } else {
        reason = path + ": " + message;
    }
    err << ConsoleText::kPrefix << ConsoleText::Printable(reason) << "\n";
    return 1;
}

} // namespace

std::string ScheduleDump::Line(std::size_t number, const CItem& item) {
    std::string line;
    AppendLine(line, number, ScheduleEventView::Of(item));
    return line;
}

int ScheduleDump::Run(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    ScheduleStream stream;
    if (const auto opened = stream.Open(path); opened.outcome != ScheduleLoadResult::loaded) {
        return Failure(path, opened, err);
    }
    // The whole file is checked before the first line is printed, so that a damaged
    // schedule gives its error and no partial listing (or half a JSON document).
    if (const auto checked = stream.ForEach([](const ScheduleEventView&) {});
        checked.outcome != ScheduleLoadResult::loaded) {
        return Failure(path, checked, err);
    }
    std::string piece;
    piece.reserve(kOutputPiece + 4096);
    const auto flush = [&piece, &out](bool always) {
        if (always || piece.size() >= kOutputPiece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
        }
    };
    std::size_t number = 0;
    CItem item; // reused for each event's JSON, so its texts keep their storage
    if (json) {
        piece += "{\"events\":[";
    }
    const auto printed = stream.ForEach([&](const ScheduleEventView& event) {
        if (json) {
            event.CopyTo(item);
            if (number++ > 0) {
                piece += ',';
            }
            piece += EventJson::Event(item, true);
        } else {
            AppendLine(piece, ++number, event);
            piece += '\n';
        }
        flush(false);
    });
    if (printed.outcome != ScheduleLoadResult::loaded) {
        flush(true);
        return Failure(path, printed, err); // the file changed between the two readings
    }
    if (json) {
        piece += "]}\n";
    }
    flush(true);
    return ConsoleText::Finish(out, err);
}

} // namespace kora

/*
 * Helpers for terminal output: Printable rewrites outside text so that it cannot emit control
 * characters, Finish checks that standard output was written, and LocalTime formats a UTC second
 * count as local time.
 */
#include "shell/ConsoleText.h"

#include "core/Utf8.h"

#include <cstdio>
#include <ctime>
#include <ostream>

namespace kora {

std::string ConsoleText::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each decoded code point arrives with its bytes; printable characters are copied as those
    // bytes.
    Utf8::ForEachCodePoint(text, [&out](char32_t cp, std::string_view encoded) {
        if (cp == '\n') {
            out += '\n';
        } else if (cp == '\t') {
            out += "    ";
        } else if (cp == '\a') {
            // dropped
        } else if (cp < 0x20 || cp == 0x7F) {
            char escaped[8];
            // ESC (0x1B) becomes the four characters \x1b, and DEL becomes \x7f.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(cp));
            out += escaped;
        } else if (cp >= 0x80 && cp <= 0x9F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
            out += escaped;
        } else {
            out += encoded;
        }
    });
    return out;
}

int ConsoleText::Finish(std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << kPrefix << "cannot write to standard output\n";
        return 1;
    }
    return 0;
}

std::string ConsoleText::LocalTime(std::int64_t utcSeconds, const char* format) {
    const std::time_t time = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    char text[64];
    // When localtime_r fails, or strftime returns 0 because the 64-byte buffer is too small, the
    // bare second count is returned, such as "1700000000".
    const std::size_t length = localtime_r(&time, &local) != nullptr
                                   ? std::strftime(text, sizeof text, format, &local)
                                   : 0;
    return length > 0 ? std::string(text, length) : std::to_string(utcSeconds);
}

} // namespace kora

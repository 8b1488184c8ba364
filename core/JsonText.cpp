#include "core/JsonText.h"

#include "core/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kora {

std::string JsonText::Quote(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    out.push_back('"');
    Utf8::ForEachCodePoint(bytes, [&out](char32_t cp, std::string_view encoded) {
        switch (cp) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
        }
        // C1 controls and the line and paragraph separators are escaped too: they are
        // valid in JSON but may steer a terminal or end a line in a script.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
            out += escaped;
        } else {
            out += encoded;
        }
    });
    out.push_back('"');
    return out;
}

std::string JsonText::Number(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace kora

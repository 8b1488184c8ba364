/*
 * Walks the text one code point at a time with Utf8::ForEachCodePoint and appends either that code
 * point's own bytes or its replacement.
 */
#include "core/PrintableText.h"

#include "core/Utf8.h"

#include <cstdio>

namespace kora {

std::string PrintableText::Of(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Utf8::ForEachCodePoint(text, [&out](char32_t cp, std::string_view encoded) {
        if (cp == '\n') {
            out += '\n';
        } else if (cp == '\t') {
            out += "    ";
        } else if (cp == '\a') {
            // dropped
        } else if (cp < 0x20 || cp == 0x7F) {
            char escaped[8];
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

} // namespace kora

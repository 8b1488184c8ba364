#pragma once

#include <string>
#include <string_view>

namespace kora {

// Walks text bytes as UTF-8.
class Utf8 {
public:
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

    // Calls visit(codePoint, encodedBytes) for each character; each byte that does not
    // start a well-formed sequence is visited as U+FFFD with the replacement's bytes.
    template <typename Visitor>
    static void ForEachCodePoint(std::string_view bytes, Visitor&& visit) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            char32_t cp = 0;
            const std::size_t length = DecodeOne(bytes.substr(i), cp);
            if (length == 0) {
                visit(char32_t(0xFFFD), kReplacement);
                ++i;
            } else {
                visit(cp, bytes.substr(i, length));
                i += length;
            }
        }
    }

    // The length of the well-formed sequence at the start of `bytes` (0 if none).
    static std::size_t DecodeOne(std::string_view bytes, char32_t& cp);
};

} // namespace kora

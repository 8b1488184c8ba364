/*
 * Checks Utf8::ForEachCodePoint through Sanitised, which joins the encoded bytes the callback
 * receives for each code point. Well-formed text, including an embedded zero byte, comes back
 * unchanged. In every bad case shown, each byte of the bad sequence becomes its own kReplacement.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace kora {
namespace {

std::string Sanitised(std::string_view bytes) {
    std::string out;
    Utf8::ForEachCodePoint(bytes, [&out](char32_t, std::string_view encoded) { out += encoded; });
    return out;
}

TEST(Utf8, WellFormedTextPassesAndBadBytesBecomeReplacements) {
    const std::string r(Utf8::kReplacement);
    const struct {
        std::string in, out;
    } cases[] = {
        {"Station 1", "Station 1"},
        {"M\xC3\xBCller \xE2\x9C\x93 \xF0\x9F\x93\xBA",
         "M\xC3\xBCller \xE2\x9C\x93 \xF0\x9F\x93\xBA"},
        {"\xFF", r},
        {"a\xC3", "a" + r},                  // cut-off sequence
        {"\xC0\xAF", r + r},                 // over-long form
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sanitised(c.in), c.out);
    }
}

} // namespace
} // namespace kora

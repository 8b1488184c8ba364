#pragma once

#include <optional>
#include <string_view>

namespace kora {

// The EPG offset field's text read as the C library's sscanf with "%d" reads it: at
// most its first 63 characters; white space skipped, an optional sign, then decimal
// digits, anything after them ignored ("12 hours" is 12). Nothing when no digit comes
// (an empty field, "abc", "-"). Digits beyond the integer range give its nearest limit.
class OffsetText {
public:
    static std::optional<int> Parse(std::string_view text);
};

} // namespace kora

#pragma once

#include "core/Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace kora {

// The desktop's open command as the scheduler receives it: [Open("<path>")].
class OpenCommand {
public:
    static constexpr std::string_view kPrefix = "[Open(";

    // The path of an open command: the text without its first 7 characters ([Open( and
    // the opening quotation mark) and its last 3 (the quotation mark, parenthesis and
    // bracket), whatever they are; a text of 10 characters or fewer gives an empty path.
    // Nothing for a text that does not begin with [Open( exactly (letter case counts):
    // such a command is acknowledged and ignored.
    static std::optional<std::string> Path(std::string_view text);

    // Why a path that a caller hands over is not opened, in words for the user; nothing
    // for a path that is. A relative path would be looked up from the scheduler's working
    // folder, which the caller knows nothing of (the command line makes its own files'
    // paths absolute before it hands them over).
    static std::optional<Text> Refusal(std::string_view path);
};

} // namespace kora

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kora {

// A failure of the XML parser or of finding a value, as a result code with the
// parser's error information where it gave any. The event file reader raises and
// catches it itself; callers only ever see the report text.
struct ComError {
    static constexpr std::uint32_t E_POINTER_CODE = 0x80004003u;
    static constexpr std::uint32_t E_OUTOFMEMORY_CODE = 0x8007000Eu;

    std::uint32_t code = E_POINTER_CODE;
    std::optional<std::string> source;
    std::optional<std::string> description;

    // The report shown to the user: "Error\n", then "\a\tCode = %08lx\n",
    // "\a\tCode meaning = %s" (no line feed after it), "\a\tSource = %s\n" and
    // "\a\tDescription = %s\n", "(null)" standing in for missing texts.
    std::string Report() const;

    // The system's text for a result code, without a trailing line feed.
    static std::string CodeMeaning(std::uint32_t code);
};

} // namespace kora

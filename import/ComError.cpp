/*
 * Turns a result code and the parser's optional texts into the fixed report that the event file
 * reader puts after its reason line. CodeMeaning gives the report's meaning text, from a small
 * table or, failing that, from a formatted fallback.
 */
#include "import/ComError.h"

#include <cstdio>

namespace kora {

std::string ComError::CodeMeaning(std::uint32_t code) {
    // The texts the system gives for the codes this reader can raise, and a few more.
    static constexpr struct {
        std::uint32_t code;
        const char* text;
    } kTexts[] = {
        {0x80004001u, "Not implemented"},
        {0x80004003u, "Invalid pointer"},
        {0x80004005u, "Unspecified error"},
        {0x8000FFFFu, "Catastrophic failure"},
        {0x80070005u, "Access is denied."},
        {0x8007000Eu, "Not enough storage is available to complete this operation."},
        {0x80070057u, "The parameter is incorrect."},
    };
    for (const auto& entry : kTexts) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    char text[64];
    // Codes above 0x80040200 up to 0x8004FFFF are numbered by their low 16 bits less 512:
    // 0x80040201 gives 513 - 512, "IDispatch error #1". Other unlisted codes come out in
    // upper-case hex without padding, e.g. 0x1234 as "Unknown error 0x1234".
    if (code > 0x80040200u && code <= 0x8004FFFFu) {
        std::snprintf(text, sizeof text, "IDispatch error #%d",
                      static_cast<int>(code & 0xFFFFu) - 512);
    } else {
        std::snprintf(text, sizeof text, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    }
    return text;
}

std::string ComError::Report() const {
    char codeText[32];
    // Lower-case and padded to eight digits, so E_POINTER_CODE shows as 80004003.
    std::snprintf(codeText, sizeof codeText, "%08lx", static_cast<unsigned long>(code));
    return std::string("Error\n") + "\a\tCode = " + codeText + "\n" +
           "\a\tCode meaning = " + CodeMeaning(code) + "\a\tSource = " + source.value_or("(null)") +
           "\n" + "\a\tDescription = " + description.value_or("(null)") + "\n";
}

} // namespace kora

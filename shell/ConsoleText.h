#pragma once

#include <string>
#include <string_view>

namespace kora {

// Text for a terminal. Nothing that comes from outside (a file name, a parser's message,
// a value read from a file) may ring the bell, move the cursor or start an escape
// sequence, so control characters never reach the output as they are.
class ConsoleText {
public:
    // The program's prefix of every line it writes to standard error.
    static constexpr std::string_view kPrefix = "KoraScheduler: ";

    // Line feeds stay; a tab becomes four spaces; the bell character (the message boxes'
    // report uses it as a marker) is left out; every other control character, C1 controls
    // included, is shown as an escape such as \x1b or \u009b; bytes that are not UTF-8
    // become U+FFFD.
    static std::string Printable(std::string_view text);
};

} // namespace kora

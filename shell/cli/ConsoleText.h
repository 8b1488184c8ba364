#pragma once

#include "core/PrintableText.h"

#include <cstdint>
#include <iosfwd>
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

    // The text made printable (PrintableText::Of, which the message boxes use too).
    static std::string Printable(std::string_view text) { return PrintableText::Of(text); }

    // The end of a command's output: flushes `out` and returns the exit status, 0, or 1
    // after saying on `err` that the output could not be written (a full disk, a closed
    // pipe).
    static int Finish(std::ostream& out, std::ostream& err);
    // --help (the usage) or --version ("KoraScheduler VERSION"), then Finish.
    static int HelpOrVersion(bool help, const char* version, std::ostream& out, std::ostream& err);

    // A time (seconds since 1970 UTC) as local time by strftime's `format`; the number
    // itself when it cannot be shown.
    static std::string LocalTime(std::int64_t utcSeconds, const char* format);
};

} // namespace kora

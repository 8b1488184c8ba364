/*
 * Shared endings and time text for the command-line modes: Finish turns a failed write into exit
 * status 1, HelpOrVersion prints through it, and LocalTime formats a UTC second count as local
 * time.
 */
#include "shell/cli/ConsoleText.h"

#include "shell/CommandLine.h"

#include <ctime>
#include <ostream>

namespace kora {

int ConsoleText::Finish(std::ostream& out, std::ostream& err) {
    out.flush();
    // Checked only after the flush, so a write that failed while still buffered shows up here as
    // well.
    if (!out) {
        err << kPrefix << "cannot write to standard output\n";
        return 1;
    }
    return 0;
}

int ConsoleText::HelpOrVersion(bool help, const char* version, std::ostream& out,
                               std::ostream& err) {
    if (help) {
        out << CommandLine::Usage();
    } else {
        out << "KoraScheduler " << version << "\n";
    }
    return Finish(out, err);
}

std::string ConsoleText::LocalTime(std::int64_t utcSeconds, const char* format) {
    const std::time_t time = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    char text[64];
    // If localtime_r fails, or strftime gives nothing (the result does not fit the 64 bytes, or
    // the format yields an empty text), the length is 0 and the raw number is returned, e.g.
    // "12345".
    const std::size_t length = localtime_r(&time, &local) != nullptr
                                   ? std::strftime(text, sizeof text, format, &local)
                                   : 0;
    return length > 0 ? std::string(text, length) : std::to_string(utcSeconds);
}

} // namespace kora

#pragma once

#include <iosfwd>
#include <string>

namespace kora {

class CItem;

// The --dump mode: prints the events of a schedule file, for a person (one line each)
// or as JSON, while it reads the file, so memory does not grow with the schedule.
// Returns the process exit status: 0, or 1 when the file is missing or cannot be read,
// with the reason on `err` and nothing on `out`.
class ScheduleDump {
public:
    static int Run(const std::string& path, bool json, std::ostream& out, std::ostream& err);

    // One event as a line of text without its newline. Control characters (C0, DEL, C1)
    // and the line and paragraph separators are escaped, so every event stays on one
    // line and no text can steer the terminal.
    static std::string Line(std::size_t number, const CItem& item);
};

} // namespace kora

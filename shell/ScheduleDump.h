#pragma once

#include <iosfwd>
#include <string>

namespace kora {

class CItem;

// The --dump mode: prints the events of a schedule file, for a person (one line each)
// or as JSON. Returns the process exit status: 0, or 1 when the file is missing or
// cannot be read, with the reason on `err`.
class ScheduleDump {
public:
    static int Run(const std::string& path, bool json, std::ostream& out, std::ostream& err);

    // One event as a line of text without its newline; control characters are escaped
    // so that every event stays on one line.
    static std::string Line(std::size_t number, const CItem& item);
};

} // namespace kora

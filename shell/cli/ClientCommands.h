#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kora {

// --list, --cancel, --add and --next-wakeup: questions to the scheduler that runs on the session
// bus. Neither starts a scheduler (no D-Bus activation) nor loads any window toolkit.
//
// Error contract: never throws. Returns the exit status: 0 on success; 1 when no
// scheduler runs, the bus cannot be reached, the call fails, the output cannot be
// written, (--cancel) no event matched, or (--add) the event was refused or is there
// already, with the reason on `err`.
class ClientCommands {
public:
    static int List(bool json, std::ostream& out, std::ostream& err);
    // STATION DATE TIME, as CancelEvent takes them.
    static int Cancel(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);
    // STATION DATE TIME END-DATE END-TIME TSID,SID TITLE [DESCRIPTION], as AddEvent takes
    // them.
    static int Add(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    // The running scheduler's NextWakeup property, seconds since 1970 UTC (0: none).
    static int NextWakeup(std::ostream& out, std::ostream& err);
};

} // namespace kora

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
    // STATION DATE TIME: the event of the station whose start --list shows at that minute
    // (local wall-clock time; DATE YYYYMMDD or YYYY-MM-DD, TIME HH:MM or HH:MM:SS), removed
    // by the listing's own start. With `guideTime`, the texts go to CancelEvent as they are
    // (programme-guide time, as an event file has them). Status 2 for a date or time that
    // is not one.
    static int Cancel(const std::vector<std::string>& arguments, bool guideTime, std::ostream& out,
                      std::ostream& err);
    // STATION DATE TIME END-DATE END-TIME TSID,SID TITLE [DESCRIPTION] in local wall-clock
    // time, given to AddLocalEvent; the scheduler's words for the outcome are printed (on
    // standard error when it was not added). With `guideTime`, given to AddEvent as an
    // event file's values.
    static int Add(const std::vector<std::string>& arguments, bool guideTime, std::ostream& out,
                   std::ostream& err);
    // The running scheduler's NextWakeup property, seconds since 1970 UTC (0: none).
    static int NextWakeup(std::ostream& out, std::ostream& err);
};

} // namespace kora

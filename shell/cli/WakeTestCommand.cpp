#include "shell/cli/WakeTestCommand.h"

#include "core/IClock.h"
#include "shell/cli/ConsoleText.h"
#include "shell/reliability/WakeAlarm.h"

#include <ostream>
#include <string>

namespace kora {

int WakeTestCommand::Run(std::int64_t seconds, IClock& clock, std::ostream& out,
                         std::ostream& err) {
    // Milliseconds are cut to whole seconds before the offset is added, e.g. 12345678 ms and 30 s
    // give 12375.
    const std::int64_t when = clock.NowMilliseconds() / 1000 + seconds;
    WakeAlarm alarm;
    std::string why;
    // A refusal returns 1 at once, with the system's reason made printable for the terminal.
    if (!alarm.Arm(when, why)) {
        err << ConsoleText::kPrefix
            << "this computer refused the wake-up: " << ConsoleText::Printable(why) << "\n"
            << "While it runs, the scheduler cannot wake the computer from suspend itself.\n"
               "An administrator can install the shutdown hook from the examples folder\n"
               "(see the README), which sets the real-time clock from the next wake-up.\n";
        return 1;
    }
    out << "Accepted: the computer wakes from suspend at "
        << ConsoleText::LocalTime(when, "%Y-%m-%d %H:%M:%S")
        << ". Suspend it now to try; this command ends when the time has come.\n";
    // Flushed so the message reaches the user before Wait blocks until the wake-up time.
    out.flush();
    if (!alarm.Wait()) {
        err << ConsoleText::kPrefix << "cannot wait for the wake-up\n";
        return 1;
    }
    // The clock is read again after Wait, so this shows when the wait actually ended.
    out << "The wake-up went off at "
        << ConsoleText::LocalTime(clock.NowMilliseconds() / 1000, "%H:%M:%S") << ".\n";
    return ConsoleText::Finish(out, err);
}

} // namespace kora

#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace kora {

struct CommandLine;

// A start while a scheduler already keeps this user's schedule (it holds the instance
// lock): there is one scheduler per user, so this start hands over to it and ends.
// - With files: they go to the running scheduler (as the desktop's open command does).
// - Without files, a plain start: the running scheduler's window comes to the front.
// - Without files, --headless or /tray: it says that a scheduler runs, status 1.
// The running one may still be starting (its names come once its schedule is read), so
// this waits a while for it to appear on the session bus.
//
// Error contract: never throws; says why on `err`. Returns the exit status, or
// `kStartInstead` when the running scheduler ended meanwhile (the lock came free): the
// caller then starts one itself.
class RunningScheduler {
public:
    static constexpr int kStartInstead = -1;
    static constexpr std::chrono::seconds kWaitForIt{20};

    static int HandOver(const CommandLine& line, const std::string& lockPath, std::ostream& err,
                        std::chrono::milliseconds wait = kWaitForIt);
};

} // namespace kora

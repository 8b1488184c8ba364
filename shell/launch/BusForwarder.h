#pragma once

#include <iosfwd>
#include <string>
#include <systemd/sd-bus.h>
#include <vector>

namespace kora {

// Hands event files to the scheduler that already runs on the session bus, the way the
// desktop's open command does: Execute("[Open(\"<absolute path>\")]") for each file,
// sent to the running scheduler's own connection (its unique name), so that it reaches
// the one that keeps the schedule and never an automation start, which would put the
// event into an empty schedule that is never saved. It uses sd-bus and nothing of Qt, so
// that a command that only forwards files starts and ends quickly.
//
// Error contract: never throws. Returns `noInstance` when the scheduler left the bus
// before every file was handed over (the caller then starts a scheduler itself).
// Returns `failed` after printing why on `err` when a file could not be handed over: it
// does not exist or cannot be read (checked here, since the scheduler would only say so
// in its own window), its name is not UTF-8, or the scheduler answered with an error;
// the other files are still sent.
class BusForwarder {
public:
    enum class Result { forwarded, noInstance, failed };

    static Result Forward(sd_bus* bus, const std::string& scheduler,
                          const std::vector<std::string>& files, std::ostream& err);

    // The open command's text for a path.
    static std::string OpenCommand(const std::string& absolutePath);
};

} // namespace kora

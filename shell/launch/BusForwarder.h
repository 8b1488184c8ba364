#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kora {

// Hands event files to the scheduler that already runs on the session bus, the way the
// desktop's open command does: Execute("[Open(\"<absolute path>\")]") on
// KoraScheduler.Document for each file. It uses sd-bus and nothing of Qt, so that a
// command that only forwards files starts and ends quickly.
//
// Error contract: never throws. Returns `noInstance` when there is no session bus, nobody
// owns the name, or the owner left before every file was handed over (the caller then
// starts a scheduler itself). Returns `failed` after printing why on `err` when a file
// could not be handed over for another reason (a name that is not UTF-8, the instance
// answering with an error); the other files are still sent.
class BusForwarder {
public:
    enum class Result { forwarded, noInstance, failed };

    static Result Forward(const std::vector<std::string>& files, std::ostream& err);

    // The open command's text for a path.
    static std::string OpenCommand(const std::string& absolutePath);
};

} // namespace kora

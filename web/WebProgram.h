#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kora::web {

// kora-web from its command line to its end: the settings, the token, and the server
// until SIGTERM, SIGINT or SIGHUP.
//
// Error contract: never throws. Returns the exit status: 0 after a signal or a mode that
// printed, 1 when it cannot serve (the token file, the address; the reason on `err`), 2
// for a command line or a Listen= setting it cannot use.
class WebProgram {
public:
    static constexpr const char* kSettingsFile = "KoraWeb.conf";

    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    // <config folder>/Koravia/KoraWeb.conf.
    static std::string SettingsPath();
};

} // namespace kora::web

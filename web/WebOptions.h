#pragma once

#include <string>
#include <vector>

namespace kora::web {

// kora-web's command line:
//   kora-web [--listen ADDRESS:PORT]   serves the page (default: the settings' Listen=,
//                                      else 127.0.0.1:8790)
//   kora-web --token                   prints the token that the page asks for
//   kora-web --help | --version
//
// Error contract: Parse never throws; a line it cannot use gives `error`, a sentence for
// standard error (the program then ends with status 2).
struct WebOptions {
    enum class Mode { serve, token, help, version };

    Mode mode = Mode::serve;
    std::string listen; // empty: from the settings
    std::string error;

    static WebOptions Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};

} // namespace kora::web

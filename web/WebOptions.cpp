/*
 * Parses kora-web's command line into a mode, a listen address and an error sentence, and holds
 * the usage text. The words are read from left to right: --help or --version returns at once and
 * ignores every later word, while an unknown word or a --listen with no value stops with an error.
 * --token may not be combined with a listen address.
 */
#include "web/WebOptions.h"

namespace kora::web {

WebOptions WebOptions::Parse(const std::vector<std::string>& arguments) {
    WebOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // The first of --help and --version to appear decides the mode.
        if (word == "--help" || word == "-h") {
            options.mode = Mode::help;
            return options;
        }
        if (word == "--version") {
            options.mode = Mode::version;
            return options;
        }
        if (word == "--token") {
            options.mode = Mode::token;
        } else if (word == "--listen") {
            if (i + 1 >= arguments.size()) {
                options.error = "--listen needs ADDRESS:PORT, for example 127.0.0.1:8790.";
                return options;
            }
            // The next word is taken as the address even when it starts with "--".
            options.listen = arguments[++i];
        } else if (word.rfind("--listen=", 0) == 0) {
            // 9 is the length of "--listen=", so the rest of the word is the address.
            options.listen = word.substr(9);
        } else {
            options.error = "\"" + word + "\" is not an option of kora-web.";
            return options;
        }
    }
    // Checked only after every word is read, so the order of --token and --listen makes no
    // difference.
    if (options.mode == Mode::token && !options.listen.empty()) {
        options.error = "--token prints the token only; it takes no --listen.";
    }
    return options;
}

std::string WebOptions::Usage() {
    return "Usage: kora-web [--listen ADDRESS:PORT]\n"
           "       kora-web --token\n"
           "       kora-web --help | --version\n"
           "\n"
           "Serves a page for Koravia Scheduler: the events with their states, cancel one,\n"
           "add one from an event file, the journal of every recording's outcome.\n"
           "\n"
           "  --listen ADDRESS:PORT  where to listen (default: Listen= in\n"
           "                         $XDG_CONFIG_HOME/Koravia/KoraWeb.conf, else 127.0.0.1:8790);\n"
           "                         an IPv6 address goes in brackets: [::1]:8790\n"
           "  --token                print the token that the page asks for at the first visit\n"
           "                         (kept in $XDG_CONFIG_HOME/Koravia/web-token)\n"
           "  --help, --version      print this or the version and exit\n";
}

} // namespace kora::web

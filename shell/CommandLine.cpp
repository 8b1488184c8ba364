#include "shell/CommandLine.h"

namespace kora {

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool endOfOptions = false;
    for (const std::string& argument : arguments) {
        if (endOfOptions || argument.size() < 2 || argument.rfind("--", 0) != 0) {
            if (argument == "-h" && !endOfOptions) {
                line.mode = help;
                continue;
            }
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            endOfOptions = true;
        } else if (argument == "--help") {
            line.mode = help;
        } else if (argument == "--version") {
            if (line.mode != help) {
                line.mode = version;
            }
        } else if (argument == "--dump") {
            if (line.mode == run) {
                line.mode = dump;
            }
        } else if (argument == "--json") {
            line.json = true;
        } else {
            line.error = "unknown option '" + argument + "'";
            return line;
        }
    }
    if (line.mode == help || line.mode == version) {
        return line;
    }
    if (line.json && line.mode != dump) {
        line.error = "--json goes with --dump";
    } else if (line.mode == dump && line.files.size() > 1) {
        line.error = "--dump reads one schedule file";
    }
    return line;
}

std::string CommandLine::Usage() {
    return "Usage: KoraScheduler [OPTION]... [FILE]\n"
           "Recording scheduler for the Koravia DVB recorder.\n"
           "\n"
           "  --dump [FILE]         print the events of a schedule file, one per line\n"
           "                        (default: the user's schedule file)\n"
           "  --dump --json [FILE]  the same as JSON: {\"events\":[...]}\n"
           "  --help                show this help and exit\n"
           "  --version             show the version and exit\n";
}

} // namespace kora

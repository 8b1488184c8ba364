#include "shell/CommandLine.h"

#include <charconv>

namespace kora {
namespace {

bool ParseHours(const std::string& text, std::int32_t& hours) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, hours);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool endOfOptions = false;
    bool offsetGiven = false;
    const auto setMode = [&line](Mode mode) {
        if (line.mode == run) {
            line.mode = mode;
        } else if (line.mode != mode && line.error.empty()) {
            line.error = "choose one of --dump and --check-event";
        }
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (endOfOptions || argument.size() < 2 || argument.rfind("--", 0) != 0) {
            if (argument == "-h" && !endOfOptions) {
                line.mode = help;
                return line;
            }
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            endOfOptions = true;
        } else if (argument == "--help") {
            line.mode = help;
            return line;
        } else if (argument == "--version") {
            line.mode = version;
            return line;
        } else if (argument == "--dump") {
            setMode(dump);
        } else if (argument == "--check-event") {
            setMode(checkEvent);
        } else if (argument == "--json") {
            line.json = true;
        } else if (argument == "--offset" || argument.rfind("--offset=", 0) == 0) {
            std::string value;
            if (argument == "--offset") {
                if (i + 1 == arguments.size()) {
                    line.error = "--offset needs a number of hours";
                    return line;
                }
                value = arguments[++i];
            } else {
                value = argument.substr(9);
            }
            if (!ParseHours(value, line.epgOffset)) {
                line.error = "--offset needs a whole number of hours, not '" + value + "'";
                return line;
            }
            offsetGiven = true;
        } else {
            line.error = "unknown option '" + argument + "'";
            return line;
        }
    }
    if (!line.error.empty()) {
        return line;
    }
    if (line.json && line.mode != dump) {
        line.error = "--json goes with --dump";
    } else if (offsetGiven && line.mode != checkEvent) {
        line.error = "--offset goes with --check-event";
    } else if (line.mode == dump && line.files.size() > 1) {
        line.error = "--dump reads one schedule file";
    } else if (line.mode == checkEvent && line.files.size() != 1) {
        line.error = "--check-event reads one event file";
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
           "  --check-event FILE [--offset H]\n"
           "                        read an event file as the scheduler would, with an\n"
           "                        EPG time offset of H hours (default 2), and print its\n"
           "                        values as JSON\n"
           "  --help                show this help and exit\n"
           "  --version             show the version and exit\n";
}

} // namespace kora

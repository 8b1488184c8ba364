#include "shell/CommandLine.h"

#include <charconv>
#include <optional>

namespace kora {
namespace {

bool ParseHours(const std::string& text, std::int32_t& hours) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, hours);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// "--name=value" split into name and value; no value when there is no "=".
struct Option {
    std::string name;
    std::optional<std::string> value;

    explicit Option(const std::string& argument) {
        const auto equals = argument.find('=');
        name = argument.substr(0, equals);
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        }
    }
};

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
        const Option option(argument);
        // Options that take no value refuse one.
        const auto noValue = [&line, &option] {
            if (option.value) {
                line.error = option.name + " takes no value";
            }
            return !option.value;
        };
        if (argument == "--") {
            endOfOptions = true;
        } else if (option.name == "--help") {
            line.mode = help;
            return line;
        } else if (option.name == "--version") {
            line.mode = version;
            return line;
        } else if (option.name == "--dump" || option.name == "--check-event") {
            setMode(option.name == "--dump" ? dump : checkEvent);
            if (option.value) {
                line.files.push_back(*option.value);
            }
        } else if (option.name == "--json") {
            if (!noValue()) {
                return line;
            }
            line.json = true;
        } else if (option.name == "--offset") {
            std::string value;
            if (option.value) {
                value = *option.value;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                line.error = "--offset needs a number of hours";
                return line;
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
           "  --dump [FILE]         print the events of the schedule file FILE, one per\n"
           "                        line (default: your schedule file)\n"
           "  --dump --json [FILE]  the same as JSON: {\"events\":[...]}\n"
           "  --check-event FILE [--offset H]\n"
           "                        read the XML event file FILE as the scheduler would,\n"
           "                        with an EPG time offset of H hours (default 2), and\n"
           "                        print its values as JSON, or why it cannot be read\n"
           "  -h, --help            show this help and exit\n"
           "  --version             show the version and exit\n"
           "\n"
           "An option's value may also follow it after '=' (--offset=-1, --dump=FILE).\n"
           "Exit status: 0 on success, 1 when a file cannot be read or written, 2 when\n"
           "the command line is not understood.\n";
}

} // namespace kora

#include "tools/recorder-sim/SimOptions.h"

#include <charconv>

namespace kora::sim {
namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

SimOptions SimOptions::Parse(const std::vector<std::string>& arguments) {
    SimOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 == arguments.size()) {
            options.error = "unknown option or missing value: " + option;
            return options;
        }
        const std::string& value = arguments[++i];
        std::int32_t dispid = 0;
        if (option == "--log") {
            options.logPath = value;
        } else if (option == "--fail") {
            // DISPID or DISPID=MESSAGE
            const auto equals = value.find('=');
            if (!ParseNumber(value.substr(0, equals), dispid)) {
                options.error = "--fail needs DISPID[=MESSAGE], not '" + value + "'";
                return options;
            }
            options.failing[dispid] = equals == std::string::npos ? "The recorder failed call " +
                                                                        std::to_string(dispid) + "."
                                                                  : value.substr(equals + 1);
        } else if (option == "--wrong-type" || option == "--hang") {
            if (!ParseNumber(value, dispid)) {
                options.error = option + " needs a dispid, not '" + value + "'";
                return options;
            }
            (option == "--hang" ? options.hanging : options.wrongType).insert(dispid);
        } else if (option == "--delay") {
            if (!ParseNumber(value, options.delayMs) || options.delayMs < 0) {
                options.error = "--delay needs milliseconds, not '" + value + "'";
                return options;
            }
        } else if (option == "--exit-after") {
            if (!ParseNumber(value, options.exitAfter) || options.exitAfter < 1) {
                options.error = "--exit-after needs a number of calls, not '" + value + "'";
                return options;
            }
        } else {
            options.error = "unknown option: " + option;
            return options;
        }
    }
    return options;
}

std::string SimOptions::Usage() {
    return "Usage: kora-recorder-sim [OPTION]...\n"
           "A stand-in for the Koravia recorder: owns Koravia.Application on the session bus,\n"
           "answers Koravia.Automation calls (Tune 19, Prepare 14, Record 9) and logs each\n"
           "call as '<monotonic ms> <method> <details>'.\n"
           "\n"
           "  --log FILE             append the log to FILE instead of standard output\n"
           "  --fail DISPID[=TEXT]   answer DISPID with an error carrying TEXT\n"
           "  --wrong-type DISPID    answer DISPID with a text instead of a number\n"
           "  --hang DISPID          never answer DISPID\n"
           "  --delay MS             wait MS milliseconds before every answer\n"
           "  --exit-after N         leave the bus after answering N calls\n";
}

} // namespace kora::sim

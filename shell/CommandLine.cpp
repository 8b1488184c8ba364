/*
 * Turns the program's argument words into a CommandLine: a mode, flags, FILE words, the words
 * --cancel and --add take, or an error text. Parse walks the words once. A two-dash word is looked
 * up in kOptions, whose row gives the mode it selects, the words it consumes and the function that
 * stores its value; any other word goes to DesktopSwitch or becomes a FILE. After the walk, checks
 * that span options reject combinations the chosen mode does not use. Tray mode is found apart
 * from the walk, by HasTraySwitch on the joined raw text.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kora {
namespace {

// True only when the whole text is one number that fits Number: "12" passes, but "", "12x", " 12"
// or a value out of range fail. from_chars takes a leading '-' for signed types, so "-1" gives -1,
// while "+1" fails.
template <typename Number>
bool ParseWhole(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Lowers ASCII letters only, without the locale; the bytes of UTF-8 sequences pass through
// unchanged.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// "--name=value" split into name and value; no value when there is no "=".
struct Option {
    std::string name;
    std::optional<std::string> value;

    // Only the name is lowered: "--DUMP=My.xml" gives name "--dump" and value "My.xml". "--x="
    // gives an empty value, which still counts as given.
    explicit Option(const std::string& argument) {
        const auto equals = argument.find('=');
        name = Lower(argument.substr(0, equals));
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        }
    }
};

// none means the word is a FILE; ignored is a known switch that changes nothing here.
enum class Switch { none, automation, registration, unregistration, ignored, unknown };

// A desktop switch, or none when the word is not one ("/home/me/e.tvpi" is a file).
Switch DesktopSwitch(const std::string& word) {
    // A one-character word such as "-", one that starts with neither '/' nor '-', or one that
    // starts with "--" is no switch, so a lone "-" becomes a FILE.
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-') || word.rfind("--", 0) == 0) {
        return Switch::none;
    }
    // Only the first character is dropped, so "/Register" and "-REGISTER" both give "register".
    const std::string name = Lower(word.substr(1));
    if (name == "embedding" || name == "automation") {
        return Switch::automation;
    }
    if (name == "register" || name == "regserver") {
        return Switch::registration;
    }
    if (name == "unregister" || name == "unregserver") {
        return Switch::unregistration;
    }
    if (name == "tray" || name == "p" || name == "pt" || name == "dde") {
        return Switch::ignored; // tray mode comes from the raw text
    }
    // Any other single-dash word is a mistake (-l, -list, -version): starting a second
    // scheduler for it would be worse than saying so. A word starting with "/" is a path.
    return word[0] == '-' ? Switch::unknown : Switch::none;
}

// What an option does with the words that follow it.
enum class Takes {
    nothing,      // refuses a value
    optionalFile, // "=FILE" only: a FILE
    value,        // "=VALUE" or the next word
    words,        // a fixed number of the next words, taken as they stand
};

// One option: its name, the mode it selects (run: none), what it takes and what it sets.
struct OptionRow {
    const char* name;
    CommandLine::Mode mode;
    Takes takes;
    // Takes::value: what the value is ("a number of seconds"); Takes::words: the words,
    // for the message when there are too few.
    const char* what = nullptr;
    // Takes::words: how many, whether one more that is no option may follow, and where
    // they go.
    std::size_t words = 0;
    bool oneMore = false;
    // Selects which vector of the CommandLine receives the words, so a single Takes::words branch
    // serves both --cancel and --add.
    std::vector<std::string> CommandLine::*wordsInto = nullptr;
    // Takes::nothing and Takes::value: what the option sets; false with the error set.
    bool (*apply)(CommandLine& line, const std::string& value) = nullptr;
};

// For options that only select a mode: the Takes::nothing branch calls apply without checking it.
// The --help and --version rows have none, because Parse returns before reaching apply for them.
bool Nothing(CommandLine&, const std::string&) {
    return true;
}

// Names are compared after lowering, so every name here must be written in lower case. ModeName
// takes the first row with a given mode. The optionalFile rows need no apply, because their branch
// never calls it.
const OptionRow kOptions[] = {
    {"--help", CommandLine::help, Takes::nothing},
    {"--version", CommandLine::version, Takes::nothing},
    {"--dump", CommandLine::dump, Takes::optionalFile},
    {"--check-event", CommandLine::checkEvent, Takes::optionalFile},
    {"--list", CommandLine::list, Takes::nothing, nullptr, 0, false, nullptr, Nothing},
    // The values are taken as they stand, whatever they start with.
    {"--cancel", CommandLine::cancel, Takes::words, "STATION DATE TIME", 3, false,
     &CommandLine::cancelArguments},
    // As --cancel's; an eighth that is no option is the description.
    {"--add", CommandLine::add, Takes::words, "STATION DATE TIME END-DATE END-TIME TSID,SID TITLE",
     7, true, &CommandLine::addArguments},
    {"--headless", CommandLine::run, Takes::nothing, nullptr, 0, false, nullptr,
     [](CommandLine& line, const std::string&) { return line.headless = true; }},
    {"--json", CommandLine::run, Takes::nothing, nullptr, 0, false, nullptr,
     [](CommandLine& line, const std::string&) { return line.json = true; }},
    {"--guide-time", CommandLine::run, Takes::nothing, nullptr, 0, false, nullptr,
     [](CommandLine& line, const std::string&) { return line.guideTime = true; }},
    {"--journal", CommandLine::journal, Takes::nothing, nullptr, 0, false, nullptr, Nothing},
    {"--next-wakeup", CommandLine::nextWakeup, Takes::nothing, nullptr, 0, false, nullptr, Nothing},
    {"--test-wake", CommandLine::testWake, Takes::value, "a number of seconds", 0, false, nullptr,
     [](CommandLine& line, const std::string& value) {
         // Accepts 1 to kLongestWakeTest, which is 366 × 86400 = 31622400 seconds; "0", "-5" or
         // "31622401" are refused, with the value quoted back.
         if (ParseWhole(value, line.wakeSeconds) && line.wakeSeconds >= 1 &&
             line.wakeSeconds <= CommandLine::kLongestWakeTest) {
             return true;
         }
         line.error = "--test-wake needs a number of seconds from 1 to " +
                      std::to_string(CommandLine::kLongestWakeTest) + ", not '" + value + "'";
         return false;
     }},
    {"--offset", CommandLine::run, Takes::value, "a number of hours", 0, false, nullptr,
     [](CommandLine& line, const std::string& value) {
         // Any whole number that fits an int32, negative included, is accepted.
         if (ParseWhole(value, line.epgOffset)) {
             return true;
         }
         line.error = "--offset needs a whole number of hours, not '" + value + "'";
         return false;
     }},
};

// Linear search by exact name; callers lower the name first.
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : kOptions) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// The option that selects a mode, for messages.
const char* ModeName(CommandLine::Mode mode) {
    // run is skipped because only options that store a value select it, so a run mode gives "";
    // Parse names a mode only after one other than run is set.
    for (const OptionRow& row : kOptions) {
        if (row.mode == mode && mode != CommandLine::run) {
            return row.name;
        }
    }
    return "";
}

} // namespace

// Joins the words with single spaces and searches the lowered text, so "/tray" matches inside any
// word: "-p /Tray" gives true, "-tray" gives false.
bool CommandLine::HasTraySwitch(const std::vector<std::string>& arguments) {
    std::string raw;
    for (const std::string& argument : arguments) {
        raw += (raw.empty() ? "" : " ") + argument;
    }
    return Lower(raw).find("/tray") != std::string::npos;
}

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Set before the walk, so it holds even when parsing stops early for help or an error.
    line.trayMode = HasTraySwitch(arguments);
    bool endOfOptions = false;
    bool offsetGiven = false;
    // The first option that selects a mode sets it. A later, different one records only the first
    // conflict, such as "choose one of --list and --cancel"; repeating the same option is
    // accepted.
    const auto setMode = [&line](Mode mode) {
        if (line.mode == run) {
            line.mode = mode;
        } else if (line.mode != mode && line.error.empty()) {
            line.error =
                std::string("choose one of ") + ModeName(line.mode) + " and " + ModeName(mode);
        }
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Words after "--", one-character words and words that do not start with "--" take this
        // branch.
        if (endOfOptions || argument.size() < 2 || argument.rfind("--", 0) != 0) {
            // Only the exact "-h" is help; DesktopSwitch would call it unknown, so "-H" still ends
            // as an unknown switch.
            if (!endOfOptions && argument == "-h") {
                line.mode = help;
                return line;
            }
            switch (endOfOptions ? Switch::none : DesktopSwitch(argument)) {
            case Switch::none:
                line.files.push_back(argument);
                break;
            case Switch::automation:
                line.automation = true;
                break;
            case Switch::registration:
                line.registerOnly = true;
                break;
            case Switch::unregistration:
                line.unregister = true;
                break;
            case Switch::ignored:
                break;
            case Switch::unknown:
                line.error = "unknown switch '" + argument + "'";
                // A single-dash spelling of a real option gets a hint: "-List" gives "unknown
                // switch '-List' (did you mean --list?)".
                if (FindOption("--" + Lower(argument.substr(1))) != nullptr) {
                    line.error += " (did you mean -" + Lower(argument) + "?)";
                }
                return line;
            }
            continue;
        }
        // Only the exact word "--" ends the options; every later word, even "--list", becomes a
        // FILE.
        if (argument == "--") {
            endOfOptions = true;
            continue;
        }
        // Options are matched in any letter case, as the switches are (--LIST).
        const Option option(argument);
        const OptionRow* row = FindOption(option.name);
        if (row == nullptr) {
            line.error = "unknown option '" + argument + "'";
            return line;
        }
        // Returns at once, so the words after it are never looked at: "--help --bogus" shows the
        // help.
        if (row->mode == help || row->mode == version) {
            line.mode = row->mode;
            return line;
        }
        // Options that take no value refuse one before anything else.
        if (option.value && (row->takes == Takes::nothing || row->takes == Takes::words)) {
            line.error = option.name + " takes no value";
            return line;
        }
        if (row->mode != run) {
            setMode(row->mode);
        }
        // --offset selects run, so only this flag lets the later check see that it was given.
        offsetGiven = offsetGiven || option.name == "--offset";
        switch (row->takes) {
        case Takes::nothing:
            row->apply(line, {});
            break;
        case Takes::optionalFile:
            // Without "=", --dump takes no next word, but a following plain word becomes a FILE in
            // the other branch, so "--dump x.xml" and "--dump=x.xml" end alike.
            if (option.value) {
                line.files.push_back(*option.value);
            }
            break;
        case Takes::value: {
            // After '=' or in the next word.
            std::string value;
            if (option.value) {
                value = *option.value;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                line.error = option.name + " needs " + row->what;
                return line;
            }
            if (!row->apply(line, value)) {
                return line;
            }
            break;
        }
        case Takes::words: {
            // Taken as they stand, but for --guide-time, which may stand among them
            // (--cancel --guide-time STATION ...).
            std::vector<std::string>& words = line.*(row->wordsInto);
            // Cleared so that a repeated --cancel or --add keeps only its last set of words.
            words.clear();
            std::size_t next = i + 1;
            const auto take = [&](bool optional) {
                // Any number of --guide-time words, in any letter case, may stand before each word
                // taken; they set guideTime and are skipped without being counted.
                while (next < arguments.size() && Lower(arguments[next]) == "--guide-time") {
                    line.guideTime = true;
                    ++next;
                }
                // Required words are taken even when they start with "--". Only the optional
                // eighth word stops at one, so in "--add ... TITLE --json" the "--json" is parsed
                // as an option.
                if (next >= arguments.size() || (optional && arguments[next].rfind("--", 0) == 0)) {
                    return false;
                }
                words.push_back(arguments[next++]);
                return true;
            };
            for (std::size_t word = 0; word < row->words; ++word) {
                if (!take(false)) {
                    line.error = option.name + " needs " + row->what;
                    return line;
                }
            }
            // The result is ignored: without an eighth word, addArguments keeps seven.
            if (row->oneMore) {
                take(true);
            }
            // The loop's ++i then lands on the first word not consumed, past any skipped
            // --guide-time words.
            i = next - 1;
            break;
        }
        }
    }
    // An error from setMode is returned as it is, before the checks below could replace it.
    if (!line.error.empty()) {
        return line;
    }
    // The checks run in order and keep only the first failure: "--json --guide-time" on its own
    // gives the --json message.
    if (line.json && line.mode != dump && line.mode != list && line.mode != journal) {
        line.error = "--json goes with --dump, --list or --journal";
    } else if (line.guideTime && line.mode != add && line.mode != cancel) {
        line.error = "--guide-time goes with --add or --cancel";
    } else if (offsetGiven && line.mode != checkEvent) {
        line.error = "--offset goes with --check-event";
    } else if (line.headless && line.mode != run) {
        line.error = std::string("--headless does not go with ") + ModeName(line.mode);
    } else if (line.mode == dump && line.files.size() > 1) {
        line.error = "--dump reads one schedule file";
    } else if (line.mode == checkEvent && line.files.size() != 1) {
        line.error = "--check-event reads one event file";
    } else if (line.mode != run && line.mode != dump && line.mode != checkEvent &&
               !line.files.empty()) {
        line.error = std::string(ModeName(line.mode)) + " takes no FILE";
    }
    return line;
}

// Lists the options of kOptions and the switches of DesktopSwitch by hand, so a change to either
// needs a matching change here.
std::string CommandLine::Usage() {
    return "Usage: KoraScheduler [SWITCH]... [FILE]...\n"
           "   or: KoraScheduler --headless [FILE]...\n"
           "   or: KoraScheduler OPTION...\n"
           "Recording scheduler for the Koravia DVB recorder.\n"
           "\n"
           "Without an option it starts the scheduler on your schedule file. Each FILE is an\n"
           "XML event file to add to the schedule: when a scheduler is running already the\n"
           "files go to it and this command ends at once; otherwise the new scheduler adds\n"
           "them once it has started.\n"
           "\n"
           "  --headless            run without any window (for a recording box); messages\n"
           "                        go to standard error\n"
           "  /tray                 start hidden in the tray (anywhere on the line, any case)\n"
           "  -Register             register the file type, icons and D-Bus services for\n"
           "                        you, then exit (also done at every start)\n"
           "  -Unregister           remove that registration, then exit\n"
           "  -Embedding            automation start, as the D-Bus activation does: no\n"
           "                        window, an empty schedule that is never saved; ends when\n"
           "                        its last caller has left\n"
           "  --list [--json]       print the running scheduler's events\n"
           "  --cancel STATION DATE TIME\n"
           "                        withdraw an event from the running scheduler: the one\n"
           "                        of STATION that starts at DATE (YYYYMMDD) TIME (HH:MM),\n"
           "                        local time, as --list shows it\n"
           "  --add STATION DATE TIME END-DATE END-TIME TSID,SID TITLE [DESCRIPTION]\n"
           "                        add an event to the running scheduler (dates and times\n"
           "                        as --cancel takes them; TSID,SID the channel's two\n"
           "                        numbers), checked as an event file would be\n"
           "  --guide-time          with --add or --cancel: the dates and times are\n"
           "                        programme-guide times, as an event file has them\n"
           "  --journal [--json]    print the recordings that were missed, failed or were\n"
           "                        interrupted by sleep or shutdown, oldest first\n"
           "  --next-wakeup         print when the running scheduler needs the computer\n"
           "                        awake next (seconds since 1970 UTC, 0 when never)\n"
           "  --test-wake SECONDS   try to set a wake-up from suspend SECONDS ahead and say\n"
           "                        whether this computer accepted it; stays until then\n"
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
           "One scheduler runs per user: while one runs, a start hands its files to it,\n"
           "or shows its window; a --headless or /tray start then says so and ends.\n"
           "\n"
           "Switches take \"/\" or \"-\" and any letter case (-embedding, /REGSERVER);\n"
           "options take two dashes and any letter case (--LIST).\n"
           "An option's value may also follow it after '=' (--offset=-1, --dump=FILE).\n"
           "Exit status: 0 on success; 1 when a file cannot be read or written, no\n"
           "scheduler is running (--list, --cancel, --add, --next-wakeup), one is running\n"
           "already (--headless, /tray), no event matched (--cancel), the event was\n"
           "refused or is there already (--add) or the wake-up was refused\n"
           "(--test-wake); 2 when the command line is not understood.\n";
}

} // namespace kora

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// The program's command line, parsed once at start. It has two kinds of words:
// - the project's own options, with two dashes and in any letter case (--dump,
//   --headless, --LIST ...), and -h;
// - the desktop's switches, with "/" or "-" and in any letter case: Embedding and
//   Automation (an automation start), Register/Regserver, Unregister/Unregserver; the
//   framework's print switches (p, pt, dde) and -tray change nothing. Any other
//   single-dash word (-l, -list) is a mistake, not a start. Tray mode is "/tray"
//   anywhere in the lower-cased raw text, even inside a longer word, so "-p /Tray"
//   selects it and "-tray" does not.
// Every other word is a FILE: an event file to open. A word that starts with "/" and is
// none of the known switches is an absolute path, not a switch.
struct CommandLine {
    enum Mode {
        run,
        help,
        version,
        dump,
        checkEvent,
        list,
        cancel,
        add,
        journal,
        nextWakeup,
        testWake
    };

    static constexpr std::int32_t kDefaultEpgOffset = 2;
    // --test-wake takes up to a year ahead.
    static constexpr std::int64_t kLongestWakeTest = 366LL * 24 * 60 * 60;

    Mode mode = run;
    bool json = false;
    bool guideTime = false; // --add and --cancel take the event file's programme-guide times
    bool headless = false;
    bool trayMode = false;
    bool automation = false;                    // -Embedding, -Automation
    bool registerOnly = false;                  // -Register, -Regserver
    bool unregister = false;                    // -Unregister, -Unregserver
    std::int32_t epgOffset = kDefaultEpgOffset; // --offset H, hours
    std::vector<std::string> files;             // FILE words, in order
    // --cancel STATION DATE TIME, local wall-clock time (programme-guide time with
    // --guide-time).
    std::vector<std::string> cancelArguments;
    // --add STATION DATE TIME END-DATE END-TIME TSID,SID TITLE [DESCRIPTION]: seven or
    // eight values.
    std::vector<std::string> addArguments;
    std::int64_t wakeSeconds = 0; // --test-wake SECONDS
    std::string error;            // non-empty when the line is not understood

    static CommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Usage();

    // "/tray" in the raw command text (the arguments joined by spaces), any letter case.
    static bool HasTraySwitch(const std::vector<std::string>& arguments);
};

} // namespace kora

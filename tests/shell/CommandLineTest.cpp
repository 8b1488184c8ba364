/*
 * Tests CommandLine::Parse directly, without starting the program: each case gives an argument
 * vector and checks the mode, flags, files and error of the returned CommandLine. The cases cover
 * the double-dash modes and their '=' forms, the single-dash and slash desktop switches, the
 * client modes --cancel and --add whose values are kept as given, and the mistakes that must set
 * an error. An empty error marks a successful parse, and each positive case checks it first.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

// Empty arguments select run; --help wins over an earlier --dump; '--' ends the options, so a
// later '--odd-name' becomes a file; options match in any letter case while file names keep
// theirs, as 'X.tvpi' shows.
TEST(CommandLine, Modes) {
    const struct {
        std::vector<std::string> args;
        CommandLine::Mode mode;
        bool json;
        std::vector<std::string> files;
    } cases[] = {
        {{}, CommandLine::run, false, {}},
        {{"--help"}, CommandLine::help, false, {}},
        {{"-h"}, CommandLine::help, false, {}},
        {{"--version"}, CommandLine::version, false, {}},
        {{"--dump"}, CommandLine::dump, false, {}},
        {{"--dump", "x.tvpi"}, CommandLine::dump, false, {"x.tvpi"}},
        {{"--json", "--dump", "x.tvpi"}, CommandLine::dump, true, {"x.tvpi"}},
        {{"--dump", "--", "--odd-name"}, CommandLine::dump, false, {"--odd-name"}},
        {{"--dump", "--help"}, CommandLine::help, false, {}},
        {{"--dump=x.tvpi", "--json"}, CommandLine::dump, true, {"x.tvpi"}},
        {{"--check-event=e.tvpi", "--offset=-3"}, CommandLine::checkEvent, false, {"e.tvpi"}},
        {{"--journal"}, CommandLine::journal, false, {}},
        {{"--json", "--journal"}, CommandLine::journal, true, {}},
        {{"--next-wakeup"}, CommandLine::nextWakeup, false, {}},
        {{"--test-wake", "31622400"}, CommandLine::testWake, false, {}},
        // Options in any letter case, as the switches are.
        {{"--LIST"}, CommandLine::list, false, {}},
        {{"--Dump=X.tvpi", "--JSON"}, CommandLine::dump, true, {"X.tvpi"}},
        {{"--VERSION"}, CommandLine::version, false, {}},
    };
    for (const auto& c : cases) {
        // Parse is static and returns the whole result by value, so each case starts from a fresh
        // CommandLine.
        const CommandLine line = CommandLine::Parse(c.args);
        EXPECT_TRUE(line.error.empty()) << line.error;
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.files, c.files);
    }
}

// Desktop switches start with '/' or '-' and match in any case, but tray mode answers only to the
// slash form: '-tray' is accepted and sets nothing. '/trays' both sets tray mode and is kept as a
// file. '/p', '/pt', '-dde' and '-PT' are accepted and ignored, and an ignored '-p' does not stop
// a later '/Tray'. Plain words and anything after '--' become files.
TEST(CommandLine, DesktopSwitchesAndFiles) {
    const struct {
        std::vector<std::string> args;
        bool tray, automation, registerOnly, unregister;
        std::vector<std::string> files;
    } cases[] = {
        {{"/tray"}, true, false, false, false, {}},
        {{"/TRAY"}, true, false, false, false, {}},
        {{"-p", "/Tray"}, true, false, false, false, {}},
        {{"-tray"}, false, false, false, false, {}},
        {{"/trays"}, true, false, false, false, {"/trays"}}, // inside a longer word
        {{"-Embedding"}, false, true, false, false, {}},
        {{"/automation"}, false, true, false, false, {}},
        {{"-REGISTER"}, false, false, true, false, {}},
        {{"/RegServer"}, false, false, true, false, {}},
        {{"-unregister"}, false, false, false, true, {}},
        {{"/UnregServer"}, false, false, false, true, {}},
        {{"/p", "/pt", "-dde", "-PT"}, false, false, false, false, {}},
        {{"/home/me/e.tvpi", "e2.tvpi"},
         false,
         false,
         false,
         false,
         {"/home/me/e.tvpi", "e2.tvpi"}},
        {{"--headless", "--", "-Embedding"}, false, false, false, false, {"-Embedding"}},
    };
    // Every case must leave the mode at run and the error empty; the first argument labels a
    // failure.
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::Parse(c.args);
        EXPECT_TRUE(line.error.empty()) << c.args.front() << ": " << line.error;
        EXPECT_EQ(line.mode, CommandLine::run) << c.args.front();
        EXPECT_EQ(line.trayMode, c.tray) << c.args.front();
        EXPECT_EQ(line.automation, c.automation) << c.args.front();
        EXPECT_EQ(line.registerOnly, c.registerOnly) << c.args.front();
        EXPECT_EQ(line.unregister, c.unregister) << c.args.front();
        EXPECT_EQ(line.files, c.files) << c.args.front();
    }
}

TEST(CommandLine, ClientModes) {
    // --cancel keeps its three values unchanged, including one that starts with '-'.
    CommandLine line = CommandLine::Parse({"--cancel", "-Das Erste", "20040606", "/20:15"});
    EXPECT_EQ(line.mode, CommandLine::cancel);
    EXPECT_EQ(line.cancelArguments, (std::vector<std::string>{"-Das Erste", "20040606", "/20:15"}));
    // --add takes seven values as they stand, and an eighth unless it is an option.
    const std::vector<std::string> seven = {"-Das Erste", "20040606",   "20:15",   "20040606",
                                            "21:45",      "1101,28106", "--Tatort"};
    // Seven values follow --add; the seventh starts with '--' and is still taken as a value.
    std::vector<std::string> args = {"--add"};
    args.insert(args.end(), seven.begin(), seven.end());
    line = CommandLine::Parse(args);
    EXPECT_EQ(line.mode, CommandLine::add);
    EXPECT_EQ(line.addArguments, seven);
    // An eighth plain word is taken as well, giving 8 values.
    args.push_back("Krimi");
    EXPECT_EQ(CommandLine::Parse(args).addArguments.size(), 8u);
    // In the eighth place an option is parsed as an option instead, and --json beside --add is an
    // error whose wording is checked exactly.
    args.back() = "--json";
    EXPECT_EQ(CommandLine::Parse(args).error, "--json goes with --dump, --list or --journal");
    // --guide-time anywhere around or among the values, and the values still as they stand.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--guide-time", "--cancel", "S", "20040606", "20:15"},
             {"--cancel", "--guide-time", "S", "20040606", "20:15"},
             {"--cancel", "S", "20040606", "--GUIDE-TIME", "20:15"},
             {"--cancel", "S", "20040606", "20:15", "--guide-time"}}) {
        // Wherever and in whatever case --guide-time appears, it is lifted out and the remaining
        // words stay as cancel values in their order; words[1] labels the case.
        line = CommandLine::Parse(words);
        EXPECT_TRUE(line.guideTime) << words[1];
        EXPECT_EQ(line.cancelArguments, (std::vector<std::string>{"S", "20040606", "20:15"}));
    }
    // As the eighth word of --add, --guide-time is likewise taken as the option, leaving exactly
    // the seven values.
    args.back() = "--guide-time";
    line = CommandLine::Parse(args);
    EXPECT_TRUE(line.guideTime);
    EXPECT_EQ(line.addArguments, seven);
    // Without the option the flag stays false; with a mode other than --add or --cancel it is an
    // error.
    EXPECT_FALSE(CommandLine::Parse({"--cancel", "S", "20040606", "20:15"}).guideTime);
    EXPECT_EQ(CommandLine::Parse({"--list", "--guide-time"}).error,
              "--guide-time goes with --add or --cancel");
    line = CommandLine::Parse({"--list", "--json"});
    EXPECT_EQ(line.mode, CommandLine::list);
    EXPECT_TRUE(line.json);
    EXPECT_TRUE(CommandLine::Parse({"--headless"}).headless);
    // --test-wake=90 gives wakeSeconds 90; with 0 and 31622401 rejected in Mistakes and 31622400
    // accepted in Modes, the accepted range is 1 to 31622400.
    EXPECT_EQ(CommandLine::Parse({"--test-wake=90"}).wakeSeconds, 90);
}

// Each list must leave a non-empty error: unknown options, --json with no mode that takes it,
// extra files, --cancel with two values or none, --add with six or nine values, options given a
// value they do not take, modes combined, and --test-wake missing, out of range, non-numeric or
// joined by another mode.
TEST(CommandLine, Mistakes) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"},
          {"--json"},
          {"--dump", "a", "b"},
          {"--dump=a", "b"},
          {"--dump", "--json=yes"},
          {"--check-event=a", "--offset="},
          {"--cancel", "S", "20040606"},
          {"--add", "S", "20040606", "20:15", "20040606", "21:00", "1,2"},
          {"--add", "S", "20040606", "20:15", "20040606", "21:00", "1,2", "T", "D", "FILE"},
          {"--cancel"},
          {"--list", "e.tvpi"},
          {"--list", "--dump"},
          {"--headless", "--list"},
          {"--json"},
          {"--headless=1"},
          {"--journal", "e.tvpi"},
          {"--journal=all"},
          {"--next-wakeup", "--json"},
          {"--test-wake"},
          {"--test-wake", "0"},
          {"--test-wake", "31622401"},
          {"--test-wake", "5s"},
          {"--test-wake", "5", "--journal"}}) {
        EXPECT_FALSE(CommandLine::Parse(args).error.empty()) << args.front();
    }
}

// A single-dash word that is no known desktop switch is an error, not a file or a plain start,
// even when a valid switch stands beside it; when it matches a double-dash option the message
// suggests that option in lowercase, as '-Version' suggests --version.
TEST(CommandLine, AMistypedSwitchIsAMistakeNotAStart) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-l"}, "unknown switch '-l'"},
        {{"-list"}, "unknown switch '-list' (did you mean --list?)"},
        {{"-Version"}, "unknown switch '-Version' (did you mean --version?)"},
        {{"/tray", "-headless"}, "unknown switch '-headless' (did you mean --headless?)"},
        {{"-x", "/Tray"}, "unknown switch '-x'"},
    };
    for (const auto& c : cases) {
        // The error text is compared exactly, suggestion included.
        EXPECT_EQ(CommandLine::Parse(c.args).error, c.error) << c.args.back();
    }
}

} // namespace
} // namespace kora

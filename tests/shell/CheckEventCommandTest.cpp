/*
 * Runs the built KoraScheduler program with --check-event on event files written into a temporary
 * folder and checks its exit code, standard output and standard error. The first test checks the
 * JSON printed for a good file and how --offset, in both the separate and the '=' forms, moves the
 * two times. The second checks that bad paths and bad files give exit code 1, empty output and an
 * error line naming the file, followed by a fixed report. The last checks that command-line
 * mistakes give exit code 2 with some message.
 */
#include "tests/support/EventFileText.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

using test::EventFileText;
using test::RunProcess;
using test::TempFolder;

// KORA_BINARY_DIR comes from the build, so this is the absolute path of the program built with the
// tests.
const std::string kProgram = std::string(KORA_BINARY_DIR) + "/KoraScheduler";

TEST(CheckEventCommand, PrintsTheSevenValues) {
    TempFolder temp;
    const std::string path = temp.File("e.tvpi");
    TempFolder::WriteFile(path, EventFileText{}.Text());

    // DISPLAY is set to an empty value for this run; the check must still exit 0 and leave
    // standard error empty.
    const auto result = RunProcess(kProgram, {"--check-event", path}, {{"DISPLAY", ""}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // 15 March 2004 22:15 and 23:00: the file's times plus the default two hours.
    EXPECT_EQ(result.out, "{\"station\":\"Station 1\",\"title\":\"News\","
                          "\"description\":\"The news of the day\","
                          "\"start\":{\"status\":0,\"dt\":38061.927083333336},"
                          "\"end\":{\"status\":0,\"dt\":38061.958333333336},"
                          "\"transportStreamId\":1101,\"serviceId\":28106}\n");

    // With offset 0 the start is the file's own time: 0.84375 of a day is 20:15, exactly 2/24 =
    // 0.0833 days below the default-offset value above.
    const auto utc = RunProcess(kProgram, {"--check-event", path, "--offset", "0"});
    EXPECT_EQ(utc.exitCode, 0);
    EXPECT_NE(utc.out.find("\"dt\":38061.84375}"), std::string::npos) << utc.out;
    // The '=' forms, given in the other order, with a negative offset: one hour behind gives
    // 38061.80208333333, 1/24 day below 38061.84375, that is 19:15.
    const auto behind = RunProcess(kProgram, {"--offset=-1", "--check-event=" + path});
    EXPECT_EQ(behind.exitCode, 0);
    EXPECT_NE(behind.out.find("\"dt\":38061.80208333333"), std::string::npos) << behind.out;
}

TEST(CheckEventCommand, BadFilesNameTheFileAndTheReasonAboveTheReport) {
    TempFolder temp;
    EventFileText noStation;
    noStation.omit = "station";
    TempFolder::WriteFile(temp.File("bad.tvpi"), noStation.Text());
    TempFolder::WriteFile(temp.File("broken.tvpi"), "<tvpi>\n<event></tvpi>\n");
    // A file name that would ring the bell and start an escape sequence on a terminal.
    const std::string hostile = temp.File("evil\a\x1b[2J.tvpi");

    // The report as the message box has it, made fit for a terminal: no bell, no tab.
    const std::string report = "Error\n    Code = 80004003\n    Code meaning = Invalid pointer"
                               "    Source = (null)\n    Description = (null)\n";
    // Each case pairs a path with the first line expected on standard error after the program
    // name; the same report follows in every case, whatever the reason.
    const struct {
        std::string path;
        std::string firstLine;
    } cases[] = {
        {temp.File("bad.tvpi"),
         temp.File("bad.tvpi") + ": the event element <event> has no <station> element"},
        {temp.File("missing.tvpi"), temp.File("missing.tvpi") + ": No such file or directory"},
        {temp.path(), temp.path() + ": Is a directory"},
        {temp.File("broken.tvpi"),
         temp.File("broken.tvpi") +
             ": not well-formed XML: line 2: Opening and ending tag mismatch: event line 2 and "
             "tvpi"},
        {hostile, temp.File("evil\\x1b[2J.tvpi") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        // Every run gets a single path, so only the file's content or absence decides the outcome.
        const auto result = RunProcess(kProgram, {"--check-event", c.path});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // The whole of standard error is compared, so a change in the prefix, the reason's wording
        // or the report fails every case.
        EXPECT_EQ(result.err, "KoraScheduler: " + c.firstLine + "\n" + report);
    }

    // A month of 13 is out of range; only the prefix and file name are checked, not the reason's
    // wording.
    EventFileText badDate;
    badDate.endDate = "20041301";
    TempFolder::WriteFile(temp.File("date.tvpi"), badDate.Text());
    const auto date = RunProcess(kProgram, {"--check-event", temp.File("date.tvpi")});
    EXPECT_EQ(date.exitCode, 1);
    EXPECT_EQ(date.err.rfind("KoraScheduler: " + temp.File("date.tvpi") + ": ", 0), 0u) << date.err;
}

TEST(CheckEventCommand, CommandLineMistakes) {
    // Each list is a usage mistake: no file, two files, a missing, non-numeric or too large
    // offset, --offset beside --dump, or two modes together.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--check-event"},
                                                 {"--check-event", "a", "b"},
                                                 {"--check-event", "a", "--offset"},
                                                 {"--check-event", "a", "--offset", "two"},
                                                 {"--check-event", "a", "--offset", "99999999999"},
                                                 {"--dump", "--offset", "1"},
                                                 {"--dump", "--check-event", "a"}}) {
        const auto result = RunProcess(kProgram, args);
        // args.back() in the failure message tells which case went wrong.
        EXPECT_EQ(result.exitCode, 2) << args.back();
        EXPECT_FALSE(result.err.empty());
    }
}

} // namespace
} // namespace kora

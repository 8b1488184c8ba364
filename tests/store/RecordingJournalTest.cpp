#include "store/RecordingJournal.h"

#include "store/Heartbeat.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kora {
namespace {

using test::TempFolder;

RecordingJournal::Entry Outcome(int number) {
    RecordingJournal::Entry entry;
    entry.time = 1'800'000'000 + number;
    entry.outcome = "missed";
    entry.station = "Das Erste";
    entry.title = "Tagesschau " + std::to_string(number);
    entry.start = "2026-12-16 20:00:00";
    entry.end = "2026-12-16 20:15:00";
    entry.reason = "the scheduler was not running";
    return entry;
}

// Past its limit the journal keeps only its newest lines, within half the limit, in
// their order; it never grows without bound however many outcomes come.
TEST(RecordingJournal, StaysWithinItsBoundKeepingTheNewest) {
    TempFolder temp;
    const std::size_t limit = 4096;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName), limit);
    for (int i = 0; i < 500; ++i) {
        ASSERT_FALSE(journal.Append(Outcome(i)).has_value());
        ASSERT_LE(std::filesystem::file_size(journal.Path()), limit) << i;
    }
    const std::vector<std::string> lines = journal.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), RecordingJournal::Json(Outcome(499)));
    const std::size_t first = 500 - lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], RecordingJournal::Json(Outcome(static_cast<int>(first + i))));
    }
    EXPECT_EQ(std::filesystem::status(journal.Path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Texts from event files stay on their line and keep the line valid JSON.
TEST(RecordingJournal, TextsStayOnOneLine) {
    TempFolder temp;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName));
    RecordingJournal::Entry entry = Outcome(1);
    entry.title = "A \"quoted\"\ntitle\\ with \x1b[31m colour";
    ASSERT_FALSE(journal.Append(entry).has_value());
    ASSERT_FALSE(journal.Append(Outcome(2)).has_value());
    const std::vector<std::string> lines = journal.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"(A \"quoted\"\ntitle\\ with \u001b[31m colour)"), std::string::npos)
        << lines[0];
}

TEST(RecordingJournal, AFolderThatCannotBeWrittenIsReportedNotThrown) {
    TempFolder temp;
    RecordingJournal journal(temp.path() + "/missing/folder/" + RecordingJournal::kFileName);
    const std::optional<FileError> failure = journal.Append(Outcome(1));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->error, ENOENT);
    EXPECT_TRUE(journal.Failing());
    EXPECT_TRUE(journal.Lines().empty());
}

// One outcome with a huge text (a title from an event file, a recorder's message) keeps
// a bounded line, cut at a whole character, and pushes no other outcome out.
struct LongTextCase {
    const char* name;
    std::string RecordingJournal::Entry::*field;
    std::string text;
    std::string kept;
};

void PrintTo(const LongTextCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Times(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

class JournalLongTextTest : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(JournalLongTextTest, IsCutAndKeepsTheOthers) {
    const LongTextCase& c = GetParam();
    TempFolder temp;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName));
    for (int i = 0; i < 10; ++i) {
        ASSERT_FALSE(journal.Append(Outcome(i)).has_value());
    }
    RecordingJournal::Entry entry = Outcome(10);
    entry.*c.field = c.text;
    ASSERT_FALSE(journal.Append(entry).has_value());

    const std::vector<std::string> lines = journal.Lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.front(), RecordingJournal::Json(Outcome(0)));
    entry.*c.field = c.kept;
    EXPECT_EQ(lines.back(), RecordingJournal::Json(entry));
    EXPECT_LE(lines.back().size() + 1, RecordingJournal::kMaxLineBytes);
}

const std::size_t kKept = RecordingJournal::kMaxTextBytes - 3; // and "..."

INSTANTIATE_TEST_SUITE_P(
    Texts, JournalLongTextTest,
    ::testing::Values(LongTextCase{"TitleOf300KB", &RecordingJournal::Entry::title,
                                   std::string(300 * 1024, 't'), std::string(kKept, 't') + "..."},
                      LongTextCase{"TitleAtTheBound", &RecordingJournal::Entry::title,
                                   std::string(RecordingJournal::kMaxTextBytes, 't'),
                                   std::string(RecordingJournal::kMaxTextBytes, 't')},
                      // Two-byte characters: the cut falls inside one, which goes whole.
                      LongTextCase{"TitleInTwoByteCharacters", &RecordingJournal::Entry::title,
                                   Times("\xC3\xA9", 100000), Times("\xC3\xA9", kKept / 2) + "..."},
                      LongTextCase{"StationInFourByteCharacters", &RecordingJournal::Entry::station,
                                   Times("\xF0\x9F\x8E\xAC", 100000),
                                   Times("\xF0\x9F\x8E\xAC", kKept / 4) + "..."},
                      // Each byte written as \u0001: six times as long on the line.
                      LongTextCase{"ReasonOfControlCharacters", &RecordingJournal::Entry::reason,
                                   std::string(100000, '\x01'),
                                   std::string(kKept, '\x01') + "..."}),
    [](const ::testing::TestParamInfo<LongTextCase>& info) {
        return std::string(info.param.name);
    });

// A journal whose limit is smaller than one line still keeps the newest outcome.
TEST(RecordingJournal, AnOutcomeLongerThanHalfTheLimitIsKept) {
    TempFolder temp;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName), 1024);
    ASSERT_FALSE(journal.Append(Outcome(1)).has_value());
    RecordingJournal::Entry entry = Outcome(2);
    entry.station = std::string(RecordingJournal::kMaxTextBytes, 's');
    entry.title = std::string(RecordingJournal::kMaxTextBytes, 't');
    entry.reason = std::string(RecordingJournal::kMaxTextBytes, 'r');
    ASSERT_FALSE(journal.Append(entry).has_value());
    EXPECT_EQ(journal.Lines(), std::vector<std::string>{RecordingJournal::Json(entry)});
}

// The appends of a child whose files may not grow beyond `bytes` (as on a full disk:
// the write fails with EFBIG rather than ending the process). The child's exit status
// is the errno of the first append that failed, 0 when none did.
int AppendWithLimitedSpace(RecordingJournal& journal, const RecordingJournal::Entry& entry,
                           rlim_t bytes) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::optional<FileError> failure = journal.Append(entry);
        _exit(failure ? failure->error : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whole lines or none: an append cut short by a full disk leaves the journal as it was
// and says so, and the next outcome is not glued to a half line.
TEST(RecordingJournal, AnAppendCutShortLeavesNoHalfLine) {
    TempFolder temp;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName));
    ASSERT_FALSE(journal.Append(Outcome(1)).has_value());
    const auto before = std::filesystem::file_size(journal.Path());

    EXPECT_EQ(AppendWithLimitedSpace(journal, Outcome(2), before + 40), EFBIG);
    EXPECT_EQ(std::filesystem::file_size(journal.Path()), before);

    ASSERT_FALSE(journal.Append(Outcome(3)).has_value());
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{RecordingJournal::Json(Outcome(1)),
                                                         RecordingJournal::Json(Outcome(3))}));
}

TEST(RecordingJournal, AFailedAppendIsToldWithItsCause) {
    TempFolder temp;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName));
    // Something that is no file where the journal belongs.
    std::filesystem::create_directory(journal.Path());
    const std::optional<FileError> failure = journal.Append(Outcome(1));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message().English(),
              "An error occurred while accessing " + journal.Path() + ": Is a directory.");
    EXPECT_TRUE(journal.Failing());

    std::filesystem::remove(journal.Path());
    EXPECT_FALSE(journal.Append(Outcome(2)).has_value());
    EXPECT_FALSE(journal.Failing());
}

// A line cut short before this version (or by a crash) stays a line of its own.
TEST(RecordingJournal, AHalfLineLeftBeforeIsNotContinued) {
    TempFolder temp;
    RecordingJournal journal(temp.File(RecordingJournal::kFileName));
    const std::string half = RecordingJournal::Json(Outcome(1)).substr(0, 30);
    TempFolder::WriteFile(journal.Path(), half);
    ASSERT_FALSE(journal.Append(Outcome(2)).has_value());
    EXPECT_EQ(journal.Lines(),
              (std::vector<std::string>{half, RecordingJournal::Json(Outcome(2))}));
}

// The heartbeat gives the time of the last beat only when the file holds a beat as Beat
// writes it, no later than a few minutes after now. Anything else is a time unknown
// (the earliest time there is), so that missed recordings are not hidden; no file at
// all is the first run.
struct HeartbeatCase {
    const char* name;
    std::optional<std::string> content; // nothing: no file
    std::optional<std::int64_t> last;
};

void PrintTo(const HeartbeatCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kUnknown = Heartbeat::kUnknown;

class HeartbeatTest : public ::testing::TestWithParam<HeartbeatCase> {};

TEST_P(HeartbeatTest, ReadsOnlyABeatItCouldHaveWritten) {
    const HeartbeatCase& c = GetParam();
    TempFolder temp;
    const std::string path = temp.File(Heartbeat::kFileName);
    if (c.content) {
        TempFolder::WriteFile(path, *c.content);
    }
    EXPECT_EQ(Heartbeat(path).Last(kNow), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeartbeatTest,
    ::testing::Values(
        HeartbeatCase{"NoFile", std::nullopt, std::nullopt},
        HeartbeatCase{"Beat", "1799999940\n", 1'799'999'940},
        HeartbeatCase{"BeatWithoutLineFeed", "1799999940", 1'799'999'940},
        HeartbeatCase{"BeforeNineteenSeventy", "-60\n", -60},
        HeartbeatCase{"WithinTheSlack", std::to_string(kNow + Heartbeat::kFutureSlackSeconds),
                      kNow + Heartbeat::kFutureSlackSeconds},
        HeartbeatCase{"BeyondTheSlack",
                      std::to_string(kNow + Heartbeat::kFutureSlackSeconds + 1) + "\n", kUnknown},
        HeartbeatCase{"FarFuture", "99999999999\n", kUnknown},
        // Cut after 32 characters this once read as 999999999999, the year 33658.
        HeartbeatCase{"LongerThan32Digits", "000000000000000000009999999999991234\n", kUnknown},
        HeartbeatCase{"LeadingZeros", "01799999940\n", kUnknown},
        HeartbeatCase{"Beyond64Bits", "99999999999999999999999\n", kUnknown},
        HeartbeatCase{"Empty", "", kUnknown}, HeartbeatCase{"Letters", "12x\n", kUnknown},
        HeartbeatCase{"Plus", "+1799999940\n", kUnknown},
        HeartbeatCase{"TwoBeats", "1799999940\n1800000000\n", kUnknown},
        HeartbeatCase{"AMegabyteOfDigits", std::string(1 << 20, '1'), kUnknown}),
    [](const ::testing::TestParamInfo<HeartbeatCase>& info) {
        return std::string(info.param.name);
    });

TEST(Heartbeat, ReadsBackItsBeatAndNoOtherKindOfFile) {
    TempFolder temp;
    const std::string path = temp.File(Heartbeat::kFileName);
    Heartbeat heartbeat(path);
    heartbeat.Beat(kNow - 60);
    EXPECT_EQ(heartbeat.Last(kNow), kNow - 60);

    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); // must not block
    EXPECT_EQ(heartbeat.Last(kNow), kUnknown);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(heartbeat.Last(kNow), kUnknown);
}

} // namespace
} // namespace kora

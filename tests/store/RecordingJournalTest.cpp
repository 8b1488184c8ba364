#include "store/RecordingJournal.h"

#include "store/Heartbeat.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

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
        ASSERT_TRUE(journal.Append(Outcome(i)));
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
    ASSERT_TRUE(journal.Append(entry));
    ASSERT_TRUE(journal.Append(Outcome(2)));
    const std::vector<std::string> lines = journal.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"(A \"quoted\"\ntitle\\ with \u001b[31m colour)"), std::string::npos)
        << lines[0];
}

TEST(RecordingJournal, AFolderThatCannotBeWrittenIsReportedNotThrown) {
    TempFolder temp;
    RecordingJournal journal(temp.path() + "/missing/folder/" + RecordingJournal::kFileName);
    EXPECT_FALSE(journal.Append(Outcome(1)));
    EXPECT_TRUE(journal.Lines().empty());
}

TEST(Heartbeat, ReadsBackItsBeatAndNothingFromADamagedFile) {
    TempFolder temp;
    const std::string path = temp.File(Heartbeat::kFileName);
    Heartbeat heartbeat(path);
    EXPECT_FALSE(heartbeat.Last());
    heartbeat.Beat(1'800'000'123);
    EXPECT_EQ(heartbeat.Last(), 1'800'000'123);
    for (const char* damaged :
         {"", "12x\n", "x", "99999999999999999999999\n", "1800000000\n1800000060\n"}) {
        TempFolder::WriteFile(path, damaged);
        EXPECT_FALSE(heartbeat.Last()) << damaged;
    }
    TempFolder::WriteFile(path, std::string(1 << 20, '1'));
    EXPECT_FALSE(heartbeat.Last());
}

} // namespace
} // namespace kora

// The names and files of recordings: whatever an event file or a channel list holds, a
// name that every file system takes, and no file is ever replaced.
#include "recording/files/RecordingFile.h"
#include "recording/files/RecordingName.h"
#include "recording/files/VideosFolder.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace kora::recording {
namespace {

TEST(RecordingName, FillsTheTemplateAndMakesTheNameSafe) {
    RecordingName::Fields fields;
    fields.station = "Das Erste HD";
    fields.title = "Tatort: Der Fall \"Holdt\"";
    fields.channel = "ARD";
    fields.date = "2026-12-17";
    fields.time = "20-15";
    fields.transportStreamId = 1101;
    fields.serviceId = 28106;
    const std::string longTitle(300, 'x');
    const struct {
        std::string pattern;
        std::string title;
        std::string name;
    } cases[] = {
        {std::string(RecordingName::kDefaultTemplate), fields.title,
         "Das Erste HD - Tatort_ Der Fall _Holdt_ - 2026-12-17 20-15.ts"},
        {"{channel} {tsid},{sid} {nope} {title.ts", "x", "ARD 1101,28106 {nope} {title.ts"},
        {"{title}.ts", "../../etc/passwd", "_.._etc_passwd.ts"},
        {"{title}.ts", "..", "recording.ts"},
        {"{title}.ts", " .hidden. ", "hidden.ts"},
        {"{title}.ts", "a\x1b[2Jb\tc\nd", "a_[2Jb_c_d.ts"},
        {"{title}.ts", "bad \xff byte", "bad \xEF\xBF\xBD byte.ts"},
        {"{title}.ts", "a\\b|c*d?e<f>g", "a_b_c_d_e_f_g.ts"},
        {"{title}", "Tagesschau", "Tagesschau"},
        {"{title}.ts", longTitle, std::string(252, 'x') + ".ts"},
        {"{title}.ts", std::string(251, 'x') + "\xc3\xa4", std::string(251, 'x') + ".ts"},
        {"{title}", "Mr. Robot", "Mr. Robot"},
    };
    for (const auto& c : cases) {
        RecordingName::Fields these = fields;
        these.title = c.title;
        const std::string name = RecordingName::Make(c.pattern, these);
        EXPECT_EQ(name, c.name) << c.pattern << " / " << c.title;
        EXPECT_LE(name.size(), RecordingName::kMaxNameBytes);
    }
}

// Written as ".part", then named; a name taken before or meanwhile gets a number, and
// nothing is replaced.
TEST(RecordingFile, NeverReplacesAFile) {
    test::TempFolder temp;
    test::TempFolder::WriteFile(temp.File("News.ts"), "older recording");
    test::TempFolder::WriteFile(temp.File("News-2.ts.part"), "another recorder's");
    std::string error;
    auto first = RecordingFile::Create(temp.path(), "News.ts", error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->PartPath(), temp.File("News-3.ts.part"));
    ASSERT_EQ(::write(first->Descriptor(), "ts", 2), 2);
    auto second = RecordingFile::Create(temp.path(), "News.ts", error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->PartPath(), temp.File("News-4.ts.part"));

    test::TempFolder::WriteFile(temp.File("News-3.ts"), "came meanwhile");
    const auto named = first->Finish(error);
    ASSERT_TRUE(named) << error;
    EXPECT_EQ(*named, temp.File("News-5.ts"));
    EXPECT_EQ(test::TempFolder::ReadFile(*named), "ts");
    EXPECT_EQ(test::TempFolder::ReadFile(temp.File("News-3.ts")), "came meanwhile");
    EXPECT_EQ(test::TempFolder::ReadFile(temp.File("News.ts")), "older recording");

    second.reset(); // not finished: what it holds keeps its ".part" name
    EXPECT_EQ(test::FolderEntries(temp.path()),
              (std::vector<std::string>{"News-2.ts.part", "News-3.ts", "News-4.ts.part",
                                        "News-5.ts", "News.ts"}));
}

// A recording that got nothing leaves no file; a file that holds anything is never removed.
TEST(RecordingFile, OnlyAnEmptyFileIsDiscarded) {
    test::TempFolder temp;
    std::string error;
    auto empty = RecordingFile::Create(temp.path(), "Empty.ts", error);
    auto some = RecordingFile::Create(temp.path(), "Some.ts", error);
    ASSERT_TRUE(empty && some) << error;
    ASSERT_EQ(::write(some->Descriptor(), "x", 1), 1);
    EXPECT_TRUE(empty->DiscardEmpty(error)) << error;
    EXPECT_FALSE(some->DiscardEmpty(error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(test::FolderEntries(temp.path()), std::vector<std::string>{"Some.ts.part"});
    const auto named = some->Finish(error);
    ASSERT_TRUE(named) << error;
    EXPECT_EQ(test::TempFolder::ReadFile(*named), "x");
}

TEST(RecordingFile, AFolderThatCannotBeUsedIsTold) {
    test::TempFolder temp;
    std::string error;
    EXPECT_FALSE(RecordingFile::Create(temp.File("missing"), "a.ts", error));
    EXPECT_EQ(error, temp.File("missing/a.ts.part") + ": No such file or directory");
}

// What a user-dirs.dirs file says of the Videos folder, as xdg-user-dir reads it, except
// that nothing relative to the working folder is ever taken.
struct UserDirsCase {
    const char* name;
    std::string text;
    std::string folder;
};

// The row's name, in a failure's report and in CTest's list (not the row's raw bytes).
void PrintTo(const UserDirsCase& row, std::ostream* out) {
    *out << row.name;
}

class VideosFolderTest : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(VideosFolderTest, NamesTheFolderOrNone) {
    EXPECT_EQ(VideosFolder::FromUserDirs(GetParam().text, "/home/u"), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    UserDirs, VideosFolderTest,
    ::testing::Values(
        UserDirsCase{"Empty", "", ""},
        UserDirsCase{"AsXdgUserDirsWritesIt",
                     "# This file is written by xdg-user-dirs-update\n"
                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n",
                     "/home/u/Filme"},
        UserDirsCase{"Absolute", "XDG_VIDEOS_DIR=\"/srv/tv/\"", "/srv/tv"},
        UserDirsCase{"TurnedOffIsHome", "XDG_VIDEOS_DIR=\"$HOME/\"", "/home/u"},
        UserDirsCase{"HomeAlone", "XDG_VIDEOS_DIR=$HOME", "/home/u"},
        UserDirsCase{"Unquoted", "XDG_VIDEOS_DIR=$HOME/Videos # mine", "/home/u/Videos"},
        UserDirsCase{"Spaces", "  XDG_VIDEOS_DIR=\"$HOME/Mes vidéos\"", "/home/u/Mes vidéos"},
        UserDirsCase{"Escapes", "XDG_VIDEOS_DIR=\"$HOME/a\\\"b\\\\c\\d\"", "/home/u/a\"b\\c\\d"},
        UserDirsCase{"TheLastCounts", "XDG_VIDEOS_DIR=\"/a\"\nXDG_VIDEOS_DIR=\"/b\"", "/b"},
        UserDirsCase{"AnotherFolder", "XDG_MUSIC_DIR=\"$HOME/Videos\"", ""},
        UserDirsCase{"EmptyValue", "XDG_VIDEOS_DIR=\"\"", ""},
        UserDirsCase{"Relative", "XDG_VIDEOS_DIR=\"Filme\"", ""},
        UserDirsCase{"NotHome", "XDG_VIDEOS_DIR=\"$HOMER/x\"", ""},
        UserDirsCase{"UnendedQuote", "XDG_VIDEOS_DIR=\"/srv/tv", ""},
        UserDirsCase{"CommentedOut", "# XDG_VIDEOS_DIR=\"/srv/tv\"", ""}),
    [](const ::testing::TestParamInfo<UserDirsCase>& info) { return info.param.name; });

} // namespace
} // namespace kora::recording

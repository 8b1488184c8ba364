// The guide as GuideBuilder makes it: merging, stops, overlaps, unknown channels, lookups.
#include "core/guide/GuideBuilder.h"
#include "tests/import/GuideTestSupport.h"

#include <gtest/gtest.h>

namespace kora::guide {
namespace {

using test::At;
using test::ProblemList;

// A programme with only its times and title, which is all the builder's checks look at here.
Programme Make(std::int64_t start, std::int64_t stop, std::string title) {
    Programme programme;
    programme.start = start;
    programme.stop = stop;
    programme.title = std::move(title);
    return programme;
}

// The titles in order, so a whole result can be compared in one expectation.
std::vector<std::string> Titles(std::span<const Programme> programmes) {
    std::vector<std::string> titles;
    for (const Programme& programme : programmes) {
        titles.push_back(programme.title);
    }
    return titles;
}

// Add gives a programme a stop and passes true; AddOpen passes stop 0 with false, so the builder
// itself must find where that programme ends.
class GuideTest : public ::testing::Test {
protected:
    void Add(std::uint32_t file, int line, std::string_view channel, std::int64_t start,
             std::int64_t stop, std::string title) {
        builder.AddProgramme(file, line, channel, Make(start, stop, std::move(title)), true);
    }
    void AddOpen(std::uint32_t file, int line, std::string_view channel, std::int64_t start,
                 std::string title) {
        builder.AddProgramme(file, line, channel, Make(start, 0, std::move(title)), false);
    }

    GuideBuilder builder;
};

// Channels keep the order in which they are declared, so "zdf.de" is channel 0. Programmes are
// ordered by channel index, then by start: Z (channel 0) comes before Early and Late (channel 1),
// whatever order they were added in. FindChannel matches ids exactly and case-sensitively.
// ProgrammesOf is empty for an index past the last channel, and IndexOf gives Late its position 2
// in Programmes().
TEST_F(GuideTest, SortsByChannelAndStartAndFindsChannels) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "zdf.de", {"ZDF"});
    builder.AddChannel(a, 6, "daserste.de", {"Das Erste"});
    Add(a, 20, "daserste.de", At(20), At(21), "Late");
    Add(a, 10, "zdf.de", At(19), At(20), "Z");
    Add(a, 15, "daserste.de", At(18), At(19), "Early");
    const Guide guide = builder.Build();

    EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
    ASSERT_EQ(guide.Channels().size(), 2u);
    EXPECT_EQ(guide.Channels()[0].id, "zdf.de"); // in the order declared
    EXPECT_EQ(guide.FindChannel("daserste.de"), 1u);
    EXPECT_EQ(guide.FindChannel("zdf.de"), 0u);
    EXPECT_EQ(guide.FindChannel("ZDF.de"), std::nullopt);
    EXPECT_EQ(guide.FindChannel(""), std::nullopt);
    EXPECT_EQ(Titles(guide.Programmes()), (std::vector<std::string>{"Z", "Early", "Late"}));
    EXPECT_EQ(guide.Programmes()[1].channel, 1u);
    EXPECT_EQ(Titles(guide.ProgrammesOf(1)), (std::vector<std::string>{"Early", "Late"}));
    EXPECT_TRUE(guide.ProgrammesOf(2).empty());
    EXPECT_EQ(guide.IndexOf(guide.ProgrammesOf(1)[1]), 2u);
}

// The cases treat a programme as on air in [from, to) when it starts before `to` and stops after
// `from`. So A (18..19) is missed by 17..18 and by 19..19:01, but found by 18:59..19. A range with
// to not after from finds nothing, even at 18:30 while A is running.
TEST_F(GuideTest, ProgrammesBetweenFindsThoseOnAir) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {});
    Add(a, 10, "c", At(18), At(19), "A");
    Add(a, 11, "c", At(19), At(20), "B");
    Add(a, 12, "c", At(21), At(22), "C"); // a gap before it
    const Guide guide = builder.Build();

    const struct {
        std::int64_t from, to;
        std::vector<std::string> titles;
    } cases[] = {
        {At(18), At(22), {"A", "B", "C"}},
        {At(17), At(18), {}}, // ends where A starts
        {At(17), At(18) + 1, {"A"}},
        {At(19), At(19) + 1, {"B"}}, // A has ended at 19:00
        {At(19) - 1, At(19), {"A"}},
        {At(20), At(21), {}}, // the gap
        {At(20, 30), At(21, 30), {"C"}},
        {At(22), At(23), {}},
        {At(18, 30), At(18, 30), {}}, // an empty range
        {At(19), At(18), {}},         // a reversed one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Titles(guide.ProgrammesBetween(0, c.from, c.to)), c.titles)
            << c.from - At(0) << ".." << c.to - At(0);
    }
    // Channel 7 does not exist, and a default Guide has no channels at all; both give an empty
    // result.
    EXPECT_TRUE(guide.ProgrammesBetween(7, At(0), At(23)).empty());
    EXPECT_TRUE(Guide().ProgrammesBetween(0, At(0), At(23)).empty());
}

// An open programme ends at the start of the next one on its channel: A gets stop 19:00 from B,
// and C gets 20:30 from D. D is last on "c" and Alone is last on "d", so nothing follows them;
// both are dropped with one problem each, listed by line (13, then 14).
TEST_F(GuideTest, AProgrammeWithoutStopEndsWhereTheNextStarts) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {});
    builder.AddChannel(a, 4, "d", {});
    AddOpen(a, 10, "c", At(18), "A");
    Add(a, 11, "c", At(19), At(20), "B");
    AddOpen(a, 12, "c", At(20), "C");
    AddOpen(a, 13, "c", At(20, 30), "D"); // the last: its end is unknown
    AddOpen(a, 14, "d", At(18), "Alone");
    const Guide guide = builder.Build();

    EXPECT_EQ(Titles(guide.Programmes()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(guide.Programmes()[0].stop, At(19));
    EXPECT_EQ(guide.Programmes()[2].stop, At(20, 30));
    ASSERT_EQ(guide.Problems().size(), 2u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].line, 13);
    EXPECT_EQ(guide.Problems()[0].Sentence(),
              "The programme \"D\" (2024-10-27 20:30 UTC), the last of the channel \"c\", has no "
              "stop time, so its end is unknown; it is left out");
    EXPECT_EQ(guide.Problems()[1].line, 14);
}

// Within one file, a programme that starts before the kept one ends is dropped, and the earlier
// one is kept: Overlapping (18:30) falls inside A (to 19:00), and Same start falls inside B.
// Touching, as B starting at A's 19:00 stop, is allowed. A stop equal to or before the start drops
// the programme too. The four problems come in line order: 11, 13, 14, 15.
TEST_F(GuideTest, OverlapsKeepTheEarlierAndStopsMustFollowStarts) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {});
    Add(a, 10, "c", At(18), At(19), "A");
    Add(a, 11, "c", At(18, 30), At(19, 30), "Overlapping");
    Add(a, 12, "c", At(19), At(20), "B");              // starts where A ends: fine
    Add(a, 13, "c", At(19), At(19, 15), "Same start"); // B's start again, in the same file
    Add(a, 14, "c", At(21), At(21), "Zero");
    Add(a, 15, "c", At(22), At(21), "Backwards");
    const Guide guide = builder.Build();

    EXPECT_EQ(Titles(guide.Programmes()), (std::vector<std::string>{"A", "B"}));
    const std::string problems = ProblemList(guide);
    ASSERT_EQ(guide.Problems().size(), 4u) << problems;
    EXPECT_EQ(guide.Problems()[0].line, 11);
    EXPECT_EQ(guide.Problems()[0].Sentence(),
              "The programme \"Overlapping\" (2024-10-27 18:30 UTC) overlaps the programme \"A\" "
              "(2024-10-27 18:00 UTC) on line 10, which ends at 2024-10-27 19:00 UTC on the same "
              "channel \"c\"; the earlier one is kept");
    EXPECT_EQ(guide.Problems()[1].line, 13);
    EXPECT_NE(guide.Problems()[1].Sentence().find("overlaps the programme \"B\""),
              std::string::npos);
    EXPECT_EQ(guide.Problems()[2].Sentence(),
              "The programme \"Zero\" (2024-10-27 21:00 UTC) on the channel \"c\" stops when it "
              "starts (stop 2024-10-27 21:00 UTC); it is left out");
    EXPECT_NE(guide.Problems()[3].Sentence().find("stops before it starts"), std::string::npos);
}

// Declarations of one channel id from several files merge into one channel, and display names
// already present are not added again: "Channel" from b.xml is skipped, "Kanal" is appended.
// Unlike the same-file case above, a programme from a later file with the same start on the same
// channel is taken as a copy of the first and dropped without a problem, even with another stop
// and title. A real overlap across files is still reported on the later file's line and names the
// earlier file's line. c.xml may use "n" because b.xml declares it.
TEST_F(GuideTest, MergesFilesKeepingTheFirstCopyOfAProgramme) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {"Channel", "Channel HD"});
    Add(a, 10, "c", At(18), At(19), "A");
    Add(a, 11, "c", At(19), At(20), "B");
    const auto b = builder.AddFile("b.xml");
    builder.AddChannel(b, 3, "c", {"Kanal", "Channel"});
    builder.AddChannel(b, 4, "n", {"New"});
    Add(b, 10, "c", At(19), At(19, 45), "B (other text)"); // the same programme: silent
    Add(b, 11, "c", At(19, 30), At(21), "Overlapping");    // overlaps a's B
    Add(b, 12, "c", At(20), At(21), "C");
    Add(b, 13, "n", At(18), At(19), "N");
    const auto c = builder.AddFile("c.xml");
    Add(c, 5, "n", At(19), At(20), "N2"); // a channel another file declares
    const Guide guide = builder.Build();

    ASSERT_EQ(guide.Channels().size(), 2u);
    EXPECT_EQ(guide.Channels()[0].displayNames,
              (std::vector<std::string>{"Channel", "Channel HD", "Kanal"}));
    EXPECT_EQ(Titles(guide.ProgrammesOf(0)), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Titles(guide.ProgrammesOf(1)), (std::vector<std::string>{"N", "N2"}));
    ASSERT_EQ(guide.Problems().size(), 1u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].file, "b.xml");
    EXPECT_EQ(guide.Problems()[0].line, 11);
    EXPECT_NE(guide.Problems()[0].Sentence().find("on line 11 of \"a.xml\""), std::string::npos)
        << guide.Problems()[0].Sentence();
}

// A second declaration of an id in the same file is ignored whole, names included, and reported at
// its own line.
TEST_F(GuideTest, ADuplicateChannelInOneFileKeepsTheFirst) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {"First"});
    builder.AddChannel(a, 7, "c", {"Second"});
    const Guide guide = builder.Build();
    ASSERT_EQ(guide.Channels().size(), 1u);
    EXPECT_EQ(guide.Channels()[0].displayNames, std::vector<std::string>{"First"});
    ASSERT_EQ(guide.Problems().size(), 1u);
    EXPECT_EQ(guide.Problems()[0].line, 7);
    EXPECT_EQ(guide.Problems()[0].Sentence(),
              "The channel \"c\" is declared again (first on line 3); "
              "the first declaration is kept");
}

// Programmes on undeclared channels are grouped per file and channel: the two "x" programmes in
// a.xml give one counted problem at the first line, "y" gives a singular one, and "x" in b.xml a
// separate third problem, so there are three in all.
TEST_F(GuideTest, ProgrammesOfUndeclaredChannelsGiveOneProblemPerFileAndChannel) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {});
    Add(a, 10, "c", At(18), At(19), "Kept");
    Add(a, 11, "x", At(18), At(19), "X1");
    Add(a, 12, "x", At(19), At(20), "X2");
    Add(a, 13, "y", At(19), At(20), "Y");
    const auto b = builder.AddFile("b.xml");
    Add(b, 4, "x", At(20), At(21), "X3");
    const Guide guide = builder.Build();

    EXPECT_EQ(Titles(guide.Programmes()), std::vector<std::string>{"Kept"});
    ASSERT_EQ(guide.Problems().size(), 3u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].line, 11);
    EXPECT_EQ(guide.Problems()[0].Sentence(),
              "2 programmes (the first on line 11) name the channel \"x\", which no file "
              "declares; they are left out");
    EXPECT_EQ(guide.Problems()[1].Sentence(),
              "A programme names the channel \"y\", which no file declares; it is left out");
    EXPECT_EQ(guide.Problems()[2].file, "b.xml");
}

TEST_F(GuideTest, ProblemsOfOneFileAreCappedAndSortedByLine) {
    const auto a = builder.AddFile("a.xml");
    const auto b = builder.AddFile("b.xml");
    builder.AddProblem(b, 1, Text::Verbatim("b's"));
    for (int line = 1000; line > 0; --line) {
        builder.AddProblem(a, line, Text::Verbatim("bad"));
    }
    const Guide guide = builder.Build();
    const auto& problems = guide.Problems();
    ASSERT_EQ(problems.size(), GuideBuilder::kMaxProblemsPerFile + 2);
    EXPECT_EQ(problems.front().line, 801); // the first 200 reported, sorted
    EXPECT_EQ(problems[GuideBuilder::kMaxProblemsPerFile - 1].line, 1000);
    EXPECT_EQ(problems[GuideBuilder::kMaxProblemsPerFile].line, 0);
    EXPECT_EQ(problems[GuideBuilder::kMaxProblemsPerFile].Sentence(),
              "800 more problems in this file are not listed");
    EXPECT_EQ(problems.back().file, "b.xml");
}

// DiscardLastFile drops b.xml's channels, its display names merged into "c" ("C HD"), its
// programmes and its problems. A problem added for b afterwards is still kept, and Sentence shows
// its text with a capital first letter. "n" existed only through b.xml, so the later programme on
// it in a.xml names an undeclared channel.
TEST_F(GuideTest, DiscardingTheLastFileForgetsWhatItBrought) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {"C"});
    Add(a, 10, "c", At(18), At(19), "A");
    const auto b = builder.AddFile("b.xml");
    builder.AddChannel(b, 3, "c", {"C", "C HD"});
    builder.AddChannel(b, 4, "n", {"N"});
    Add(b, 10, "c", At(19), At(20), "B");
    Add(b, 11, "n", At(19), At(20), "N");
    builder.AddProblem(b, 12, Text::Verbatim("something"));
    builder.DiscardLastFile();
    builder.AddProblem(b, 0, Text::Verbatim("refused"));
    Add(a, 11, "n", At(20), At(21), "Now unknown");
    const Guide guide = builder.Build();

    ASSERT_EQ(guide.Channels().size(), 1u);
    EXPECT_EQ(guide.Channels()[0].displayNames, std::vector<std::string>{"C"});
    EXPECT_EQ(Titles(guide.Programmes()), std::vector<std::string>{"A"});
    ASSERT_EQ(guide.Problems().size(), 2u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].Sentence().find("A programme names the channel \"n\""), 0u);
    EXPECT_EQ(guide.Problems()[1].file, "b.xml");
    EXPECT_EQ(guide.Problems()[1].Sentence(), "Refused");
}

// Build hands over everything gathered so far, so a second Build starts from an empty builder.
TEST_F(GuideTest, BuildLeavesTheBuilderEmpty) {
    const auto a = builder.AddFile("a.xml");
    builder.AddChannel(a, 3, "c", {});
    Add(a, 10, "c", At(18), At(19), "A");
    EXPECT_EQ(builder.Build().Programmes().size(), 1u);
    const Guide again = builder.Build();
    EXPECT_TRUE(again.Channels().empty());
    EXPECT_TRUE(again.Programmes().empty());
}

} // namespace
} // namespace kora::guide

// Reading XMLTV files and texts: what is read, what each kind of problem says, merging.
#include "import/guide/XmltvReader.h"

#include "import/guide/XmltvParse.h"
#include "tests/import/GuideTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace kora::guide {
namespace {

using test::At;
using test::GuideFixture;
using test::ProblemList;
using test::Titled;
using test::TvDocument;

// Subtracting this from an At value moves that instant to the same clock time one day earlier, for
// programmes listed on the previous day.
constexpr std::int64_t kDay = 86400;

// Reads a single path through the static ReadFiles, so the returned Guide holds only that file's
// channels, programmes and problems.
Guide ReadOne(const std::string& path) {
    return XmltvReader::ReadFiles({path});
}

// Every text goes under the fixed name "text.xml", which is why the problem cases expect
// problem.file to equal "text.xml"; TakeGuide must come after ReadText to see what it read.
Guide ReadText(std::string_view text) {
    XmltvReader reader;
    reader.ReadText("text.xml", text);
    return reader.TakeGuide();
}

// The fixture must read with no problems: two channels with their display names in file order, and
// eight programmes.
TEST(XmltvReaderTest, ReadsChannelsProgrammesAndTheirTimes) {
    const Guide guide = ReadOne(GuideFixture("berlin-october.xml"));
    EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
    ASSERT_EQ(guide.Channels().size(), 2u);
    EXPECT_EQ(guide.Channels()[0].id, "daserste.de");
    EXPECT_EQ(guide.Channels()[0].displayNames,
              (std::vector<std::string>{"Das Erste", "Das Erste HD"}));
    EXPECT_EQ(guide.Channels()[1].displayNames, std::vector<std::string>{"ZDF"});
    ASSERT_EQ(guide.Programmes().size(), 8u);

    // The table is compared by position against Programmes(), so it also fixes the guide's order:
    // all of channel 0 before channel 1, each channel's programmes by start time.
    const struct {
        const char* title;
        std::uint32_t channel;
        std::int64_t start, stop;
    } cases[] = {
        {"Tatort", 0, At(18, 15) - kDay, At(19, 45) - kDay},
        {"Nachtmagazin", 0, At(21, 30) - kDay, At(22, 45) - kDay}, // across midnight
        {"Die lange Nacht", 0, At(0), At(1, 30)}, // 02:00 +0200 to 02:30 +0100: 90 minutes
        {"Wetter", 0, At(1, 30), At(2)},          // no stop: until the next starts
        {"Tagesschau & Wetter", 0, At(2), At(5)},
        {"heute", 1, At(17) - kDay, At(17, 30) - kDay}, // the first of two titles
        {"Notruf Hafenkante", 1, At(17, 30) - kDay, At(18, 15) - kDay},
        {"Ein starkes Team", 1, At(19, 30), At(21)}, // winter time, +0100
    };
    // Each field's failure message carries the title, so a mismatch names the programme instead of
    // only an index.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Programme& programme = guide.Programmes()[i];
        EXPECT_EQ(programme.title, cases[i].title);
        EXPECT_EQ(programme.channel, cases[i].channel) << cases[i].title;
        EXPECT_EQ(programme.start, cases[i].start) << cases[i].title;
        EXPECT_EQ(programme.stop, cases[i].stop) << cases[i].title;
    }

    // ASSERT_NE stops the test before the pointer is dereferenced if no programme has this title.
    const Programme* tatort = Titled(guide, "Tatort");
    ASSERT_NE(tatort, nullptr);
    EXPECT_EQ(tatort->subTitle, "Der Fall Holdt");
    // The ends trimmed, the line breaks inside kept.
    EXPECT_EQ(tatort->description,
              "Kommissarin Lindholm ermittelt in einem Entführungsfall. Die Frau eines\n"
              "      Bankfilialleiters wird entführt, der Täter verlangt Lösegeld.");
    const Programme* notruf = Titled(guide, "Notruf Hafenkante");
    ASSERT_NE(notruf, nullptr);
    EXPECT_EQ(notruf->subTitle, "Ärger in der Großen Straße");
    EXPECT_EQ(notruf->description, "Mattes & Franzi ermitteln."); // a CDATA section
}

// The bytes may come in pieces of any size: one at a time, the guide is the same.
TEST(XmltvReaderTest, ReadsTheSameGuideFromPiecesOfAnySize) {
    // Reading the raw bytes once and parsing them whole gives the reference guide that every piece
    // size is compared against.
    const std::string text = test::TempFolder::ReadFile(GuideFixture("berlin-october.xml"));
    const Guide whole = ReadText(text);
    // With piece size 1, every tag, entity, CDATA section and multi-byte UTF-8 character such as
    // the Ä in "Ärger" is split across Feed calls; 3, 7 and 64 cut at other offsets.
    for (const std::size_t piece : {1, 3, 7, 64}) {
        GuideBuilder builder;
        // This drives the parser below XmltvReader: AddFile registers the name, and its result is
        // handed to the parse. The order is Feed for each piece, then Finish once, then Build on
        // the builder.
        XmltvParse parse(builder, builder.AddFile("pieces.xml"));
        // The last slice may be shorter than the piece size, because substr stops at the end of
        // the text; for example, 10 bytes in pieces of 3 give 3, 3, 3, 1.
        for (std::size_t at = 0; at < text.size(); at += piece) {
            // Feed returns false to refuse input; ASSERT_TRUE ends this test at the first refusal.
            ASSERT_TRUE(parse.Feed(std::string_view(text).substr(at, piece)));
        }
        parse.Finish();
        const Guide pieces = builder.Build();
        EXPECT_TRUE(pieces.Problems().empty()) << piece << "\n" << ProblemList(pieces);
        // The sizes are asserted equal first, so indexing pieces by whole's indices below stays in
        // range.
        ASSERT_EQ(pieces.Programmes().size(), whole.Programmes().size()) << piece;
        for (std::size_t i = 0; i < whole.Programmes().size(); ++i) {
            const Programme& a = whole.Programmes()[i];
            const Programme& b = pieces.Programmes()[i];
            EXPECT_EQ(b.start, a.start);
            EXPECT_EQ(b.stop, a.stop);
            EXPECT_EQ(b.title, a.title);
            EXPECT_EQ(b.subTitle, a.subTitle);
            EXPECT_EQ(b.description, a.description);
        }
    }
}

// A file of many read buffers, plain and compressed: nothing is lost where they meet.
TEST(XmltvReaderTest, ReadsALargeFileWhole) {
    // A single declared channel "c" makes every generated programme valid, so any problem or
    // missing programme comes from reading across buffers.
    std::string body = "<channel id=\"c\"><display-name>C</display-name></channel>\n";
    // 3000 programmes of 20 seconds each fill 60000 seconds, which is 16:40:00. So the last stop
    // is "20241027164000" and every hour field stays below 24.
    constexpr int kProgrammes = 3000;
    // Programmes of 20 seconds each, all on 27 October.
    const auto time = [](int seconds) {
        char text[40]; // room for any int the compiler cannot rule out
        // For example, 3725 seconds gives 3725/3600 = 1, 3725/60%60 = 2 and 3725%60 = 5, so the
        // text is "20241027010205". There is no zone, so the time is read as UTC.
        std::snprintf(text, sizeof text, "20241027%02d%02d%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        return std::string(text);
    };
    for (int i = 0; i < kProgrammes; ++i) {
        const std::string start = time(i * 20);
        const std::string stop = time(i * 20 + 20);
        body += "<programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"c\">";
        // The leading "Ä" is two bytes in UTF-8, and the index makes each title unique. A
        // character or title torn where two buffers meet would then show up as a mismatch at one
        // index.
        body += "<title>Ä" + std::to_string(i) + "</title><desc>";
        for (int word = 0; word < 20; ++word) {
            body += "Grüße aus Köln ";
        }
        body += "</desc></programme>\n";
    }
    const std::string text = TvDocument(body);
    // Over a megabyte guarantees that the text spans many read buffers, both plain and after gzip.
    ASSERT_GT(text.size(), 1000000u);
    test::TempFolder temp;
    // The same text is written once plain as large.xml and once compressed as large.xml.gz, and
    // each must give all 3000 programmes unchanged.
    for (const bool gzip : {false, true}) {
        const std::string path = temp.File(gzip ? "large.xml.gz" : "large.xml");
        test::TempFolder::WriteFile(path, gzip ? test::Gzip(text) : text);
        const Guide guide = ReadOne(path);
        EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
        ASSERT_EQ(guide.Programmes().size(), static_cast<std::size_t>(kProgrammes)) << gzip;
        for (int i = 0; i < kProgrammes; ++i) {
            const Programme& programme = guide.Programmes()[static_cast<std::size_t>(i)];
            ASSERT_EQ(programme.title, "Ä" + std::to_string(i)) << gzip;
            // The first programme starts at "20241027000000", so At(0) is that instant, and
            // programme i starts 20·i seconds later.
            ASSERT_EQ(programme.start, At(0) + i * 20) << gzip;
            // The trailing space of the last repetition is trimmed, hence the minus 1. size()
            // counts bytes, so the non-ASCII letters count two bytes each on both sides.
            ASSERT_EQ(programme.description.size(), 20 * std::string("Grüße aus Köln ").size() - 1);
        }
    }
}

// The expected title is a UTF-8 literal, so the reader must convert the fixture's non-UTF-8 bytes
// rather than pass them through.
TEST(XmltvReaderTest, ReadsAnotherEncodingAsUtf8) {
    const Guide guide = ReadOne(GuideFixture("latin1.xml"));
    EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
    ASSERT_EQ(guide.Programmes().size(), 2u);
    EXPECT_EQ(guide.Programmes()[1].title, "Löwenzahn");
}

// The references cover named (&amp; &lt; &quot;), decimal (&#38;, which is &) and hex (&#x44;,
// which is D) forms, all in attribute values and texts. The whitespace-only display name is
// dropped and the other is trimmed. The second title is ignored, the empty sub-title reads as "",
// and text inside the <i> child joins the description as "xyz".
TEST(XmltvReaderTest, AttributeValuesAndTextsTakeReferences) {
    const Guide guide = ReadText(TvDocument(
        "<channel id=\"a&amp;b&#38;c&lt;&#x44;\"><display-name> A &amp; B "
        "</display-name><display-name>  </display-name></channel>\n"
        "<programme start=\"20241027180000 +0000\" stop=\"20241027190000 +0000\" "
        "channel=\"a&amp;b&#38;c&lt;&#x44;\"><title>&#x54;om &amp; &quot;Jerry&quot;</title>"
        "<title>Second</title><sub-title/><desc>x<i>y</i>z</desc></programme>\n"));
    EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
    ASSERT_EQ(guide.Channels().size(), 1u);
    EXPECT_EQ(guide.Channels()[0].id, "a&b&c<D");
    EXPECT_EQ(guide.Channels()[0].displayNames, std::vector<std::string>{"A & B"});
    ASSERT_EQ(guide.Programmes().size(), 1u);
    EXPECT_EQ(guide.Programmes()[0].title, "Tom & \"Jerry\"");
    EXPECT_EQ(guide.Programmes()[0].subTitle, "");
    EXPECT_EQ(guide.Programmes()[0].description, "xyz");
}

// Each kind of problem in a text: where it is reported, why, and what is still read.
TEST(XmltvReaderTest, ProblemsInATextNameTheLineAndTheRestIsRead) {
    const auto channel = [](const char* id) {
        return std::string("<channel id=\"") + id + "\"><display-name>" + id +
               "</display-name></channel>\n";
    };
    const auto programme = [](const char* attributes, const char* title = "T") {
        return std::string("<programme ") + attributes + "><title>" + title +
               "</title></programme>\n";
    };
    // The one valid programme runs from 20:00 to 21:00 UTC on "c". Most cases pair it with one
    // faulty element to show that the rest is still read.
    const std::string good = programme(
        R"(start="20241027200000 +0000" stop="20241027210000 +0000" channel="c")", "Good");
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* reason; // a part of it
        std::size_t kept;   // programmes
    } cases[] = {
        {"no channel attribute",
         TvDocument(channel("c") + programme(R"(start="20241027180000 +0000")") + good), 4,
         "The programme \"T\" has no channel attribute; it is left out", 1},
        {"an undeclared channel",
         TvDocument(channel("c") + good + programme(R"(start="20241027180000" channel="x")")), 5,
         "A programme names the channel \"x\", which no file declares; it is left out", 1},
        {"no start",
         TvDocument(channel("c") + programme(R"(stop="20241027180000" channel="c")") + good), 4,
         "The programme \"T\" on the channel \"c\" has no start attribute; it is left out", 1},
        {"a bad start",
         TvDocument(channel("c") + good + programme(R"(start="2024-10-27 18:00" channel="c")")), 5,
         "The programme \"T\" on the channel \"c\" has a start time that cannot be read: "
         "\"2024-10-27 18:00\" is not an XMLTV time: it begins with 4 digits",
         1},
        {"a bad stop",
         TvDocument(channel("c") +
                    programme(R"(start="20241027180000" stop="20241027186000" channel="c")") +
                    good),
         4,
         "has a stop time that cannot be read: \"20241027186000\" is not an XMLTV time: "
         "there is no minute 60",
         1},
        {"a stop before the start",
         TvDocument(channel("c") +
                    programme(R"(start="20241027180000" stop="20241027170000" channel="c")") +
                    good),
         4, "stops before it starts (stop 2024-10-27 17:00 UTC); it is left out", 1},
        {"an overlap",
         TvDocument(
             channel("c") + good +
             programme(R"(start="20241027203000" stop="20241027220000" channel="c")", "Late")),
         5, "The programme \"Late\" (2024-10-27 20:30 UTC) overlaps the programme \"Good\"", 1},
        {"a channel declared twice", TvDocument(channel("c") + good + channel("c")), 5,
         "The channel \"c\" is declared again (first on line 3)", 1},
        {"a channel without an id",
         TvDocument("<channel><display-name>X</display-name></channel>\n" + channel("c") + good), 3,
         "A channel without an id attribute is left out", 1},
        {"the last programme without a stop",
         TvDocument(channel("c") + good + programme(R"(start="20241027220000" channel="c")")), 5,
         "the last of the channel \"c\", has no stop time", 1},
        {"not a guide", "<?xml version=\"1.0\"?>\n<html><tv/></html>\n", 2,
         "The file's root element is <html>, not <tv>: it is not an XMLTV programme guide", 0},
        {"not XML", "Dies ist kein Programmführer.\n", 1, "This is not an XML file", 0},
        {"empty", "", 0, "The file is empty", 0},
        {"white space only", " \n\n", 1, "This is not an XML file", 0},
        {"broken part-way", TvDocument(channel("c") + good + "<programme><title>x</titel>\n"), 5,
         "The XML is broken here (Opening and ending tag mismatch: title line 5 and titel); "
         "the rest of the file is not read",
         1},
        {"cut off in a programme", TvDocument(channel("c") + good + good).substr(0, 300), 5,
         "The file ends inside the element <programme>: it is cut off; what ends before is "
         "kept",
         1},
        {"cut off after a programme", TvDocument(channel("c") + good).substr(0, 215), 5,
         "The file ends inside the element <tv>", 1},
        {"more after the guide", TvDocument(channel("c") + good) + "<tv/>\n", 6,
         "There is more after the end of the <tv> element", 1},
        {"not UTF-8", TvDocument(channel("c") + good + programme(R"(channel="c")", "L\xF6we")), 5,
         "The bytes here are not UTF-8, though the file declares UTF-8 or no encoding at all: "
         "its encoding is wrong or missing (Bytes: 0xF6 0x77 0x65 0x3C)",
         1},
        {"an unknown encoding",
         "<?xml version=\"1.0\" encoding=\"X-KLINGON\"?>\n<tv>\n" + channel("c") + good + "</tv>\n",
         1, "The file declares the encoding \"X-KLINGON\", which is not known here", 0},
        {"an undeclared entity", TvDocument(channel("c") + good + programme("", "&nbsp;")), 5,
         "The entity &nbsp; is not defined", 1},
        {"a control character", TvDocument(channel("c") + good + programme("", "\x01")), 5,
         "A character that XML does not allow", 1},
        {"UTF-16", std::string("\xFF\xFE<\0t\0v\0/\0>\0", 12), 0,
         "The file is written in UTF-16, which is not read", 0},
        {"UTF-16 without a mark", std::string("<\0?\0x\0", 6), 0, "written in UTF-16", 0},
    };
    // ASSERT_FALSE comes first so that front() is never called on an empty list. Each case must
    // give exactly one problem, so an XML error that stops the read must not also report the
    // half-read programme's missing attributes.
    for (const auto& c : cases) {
        const Guide guide = ReadText(c.text);
        const std::string problems = ProblemList(guide);
        ASSERT_FALSE(guide.Problems().empty()) << c.what;
        EXPECT_EQ(guide.Problems().size(), 1u) << c.what << "\n" << problems;
        const GuideProblem& problem = guide.Problems().front();
        EXPECT_EQ(problem.file, "text.xml") << c.what;
        EXPECT_EQ(problem.line, c.line) << c.what << "\n" << problems;
        // Reasons are matched as substrings of the whole sentence, so a case lists only the part
        // it pins down.
        EXPECT_NE(problem.Sentence().find(c.reason), std::string::npos) << c.what << "\n"
                                                                        << problems;
        EXPECT_EQ(guide.Programmes().size(), c.kept) << c.what << "\n" << problems;
    }
}

// The same for files: the problem names the file, and a file that cannot be read is one
// problem for the file as a whole.
TEST(XmltvReaderTest, ProblemsInFilesNameTheFile) {
    test::TempFolder temp;
    const struct {
        std::string path;
        int line;
        const char* reason;
        std::size_t kept;
    } cases[] = {
        {GuideFixture("broken.xml"), 10,
         "The XML is broken here (Opening and ending tag mismatch: title line 10 and titel)", 1},
        {GuideFixture("wrong-encoding.xml"), 10, "The bytes here are not UTF-8", 1},
        {GuideFixture("unknown-encoding.xml"), 1, "the encoding \"X-KLINGON\"", 0},
        {GuideFixture("not-xml.txt"), 1, "This is not an XML file", 0},
        {GuideFixture("unknown-channels.xml"), 6,
         "2 programmes (the first on line 6) name the channel \"rtl.de\"", 1},
        {temp.File("missing.xml"), 0, "No such file or directory", 0},
        {temp.path(), 0, "Is a directory", 0},
        {"/dev/null", 0, "Not a regular file", 0},
    };
    for (const auto& c : cases) {
        const Guide guide = ReadOne(c.path);
        ASSERT_FALSE(guide.Problems().empty()) << c.path;
        const GuideProblem& problem = guide.Problems().front();
        EXPECT_EQ(problem.file, c.path);
        EXPECT_EQ(problem.line, c.line) << c.path << "\n" << ProblemList(guide);
        EXPECT_NE(problem.Sentence().find(c.reason), std::string::npos) << ProblemList(guide);
        EXPECT_EQ(guide.Programmes().size(), c.kept) << c.path << "\n" << ProblemList(guide);
    }
    const Guide unknown = ReadOne(GuideFixture("unknown-channels.xml"));
    ASSERT_EQ(unknown.Problems().size(), 2u) << ProblemList(unknown);
    EXPECT_EQ(unknown.Problems()[1].line, 15);
    EXPECT_EQ(unknown.Problems()[1].Sentence(),
              "A programme names the channel \"sat1.de\", which no file declares; it is left out");
}

// Two files merge into one guide: the shared channel keeps its display names and appends "ARD",
// and arte.de is added as channel 2.
TEST(XmltvReaderTest, MergesFilesIntoOneGuide) {
    XmltvReader reader;
    reader.ReadFile(GuideFixture("berlin-october.xml"));
    reader.ReadFile(GuideFixture("extra-week.xml"));
    const Guide guide = reader.TakeGuide();

    EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
    ASSERT_EQ(guide.Channels().size(), 3u);
    EXPECT_EQ(guide.Channels()[0].displayNames,
              (std::vector<std::string>{"Das Erste", "Das Erste HD", "ARD"}));
    EXPECT_EQ(guide.Channels()[2].id, "arte.de");
    // The morning's news from both files is one programme, then the second file's next.
    const auto first = guide.ProgrammesOf(0);
    // Channel 0 had five programmes. The news present in both files counts once, and Morgenmagazin
    // adds one, which makes six. With ZDF's three and arte's one, the total is 6 + 3 + 1 = 10.
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[4].title, "Tagesschau & Wetter");
    EXPECT_EQ(first[5].title, "Morgenmagazin");
    EXPECT_EQ(guide.ProgrammesOf(2).size(), 1u);
    EXPECT_EQ(guide.Programmes().size(), 10u);
}

TEST(XmltvReaderTest, AProgrammeMayNameAChannelOfAnotherFile) {
    XmltvReader reader;
    // The programme is read before any file declares "c", so its channel is checked only when
    // TakeGuide builds the guide, not as each text is read.
    reader.ReadText("programmes.xml",
                    TvDocument("<programme start=\"20241027180000\" stop=\"20241027190000\" "
                               "channel=\"c\"><title>T</title></programme>\n"));
    reader.ReadText("channels.xml", TvDocument("<channel id=\"c\"/>\n"));
    const Guide guide = reader.TakeGuide();
    EXPECT_TRUE(guide.Problems().empty()) << ProblemList(guide);
    ASSERT_EQ(guide.Programmes().size(), 1u);
    // The times carry no zone, so they are read as UTC, and the stop equals At(19).
    EXPECT_EQ(guide.Programmes()[0].stop, At(19));
}

TEST(XmltvReaderTest, GzipIsToldByItsBytesNotItsName) {
    test::TempFolder temp;
    const std::string plain = test::TempFolder::ReadFile(GuideFixture("berlin-october.xml"));
    // Splitting at the byte midpoint may fall inside a tag or a multi-byte character. The two gzip
    // members must still decompress into one continuous text.
    const std::string half = plain.substr(0, plain.size() / 2);
    const struct {
        const char* name;
        std::string bytes;
        std::size_t kept;
        const char* problem; // empty when there is none
    } cases[] = {
        {"guide.xml.gz", test::Gzip(plain), 8, ""},
        {"guide.xml", test::Gzip(plain), 8, ""},
        {"plain.gz", plain, 8, ""},
        // Two members one after another, as `cat a.gz b.gz` makes.
        {"two.gz", test::Gzip(half) + test::Gzip(plain.substr(half.size())), 8, ""},
        {"padded.gz", test::Gzip(plain) + std::string(16, '\0'), 8, ""},
        {"cut.gz", test::Gzip(plain).substr(0, test::Gzip(plain).size() - 30), 7,
         "The gzip data ends too early: the file is cut off; what ends before is kept"},
        {"damaged.gz",
         [&] {
             std::string bytes = test::Gzip(plain);
             // Eight bytes in the middle of the compressed stream are overwritten, so
             // decompression fails partway and reports damage rather than a cut-off.
             for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i) {
                 bytes[i] = '\xAA';
             }
             return bytes;
         }(),
         0, "The gzip data is damaged"},
    };
    for (const auto& c : cases) {
        const std::string path = temp.File(c.name);
        test::TempFolder::WriteFile(path, c.bytes);
        // Each case runs from disk and from memory with the same bytes and expectations, so gzip
        // is detected by content in ReadText as well as in ReadFile.
        for (const bool inMemory : {false, true}) {
            XmltvReader reader;
            if (inMemory) {
                reader.ReadText(path, c.bytes);
            } else {
                reader.ReadFile(path);
            }
            const Guide guide = reader.TakeGuide();
            const std::string problems = ProblemList(guide);
            if (std::string_view(c.problem).empty()) {
                EXPECT_TRUE(guide.Problems().empty()) << c.name << "\n" << problems;
                EXPECT_EQ(guide.Programmes().size(), c.kept) << c.name;
                continue;
            }
            ASSERT_EQ(guide.Problems().size(), 1u) << c.name << "\n" << problems;
            EXPECT_EQ(guide.Problems()[0].line, 0);
            EXPECT_NE(guide.Problems()[0].Sentence().find(c.problem), std::string::npos)
                << problems;
            // Only a nonzero kept is compared, so for damaged.gz the number of programmes is left
            // unchecked. Cut.gz must keep 7 of the 8.
            if (c.kept != 0) {
                EXPECT_EQ(guide.Programmes().size(), c.kept) << c.name;
            }
        }
    }
}

} // namespace
} // namespace kora::guide

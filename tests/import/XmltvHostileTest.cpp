// Files made to hurt: entity bombs, gzip bombs, markup floods, outside files, problem
// floods. Each is refused or cut with a problem, and what is fine in it is kept.
#include "import/guide/StreamMarkupLimits.h"
#include "import/guide/XmltvParse.h"
#include "import/guide/XmltvReader.h"
#include "tests/import/GuideTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kora::guide {
namespace {

using test::GuideFixture;
using test::ProblemList;
using test::TvDocument;

// One declared channel and one valid programme on it; the cases below check which of these survive
// an attack.
const std::string kChannel = "<channel id=\"c\"><display-name>C</display-name></channel>\n";
const std::string kGood = "<programme start=\"20241027180000\" stop=\"20241027190000\" "
                          "channel=\"c\"><title>Good</title></programme>\n";

// Reads text as if it came from a file named "text.xml", under an optional byte limit, and returns
// the guide built from it.
Guide ReadText(std::string_view text, std::uint64_t maxBytes = XmltvReader::kMaxBytes) {
    XmltvReader reader(maxBytes);
    reader.ReadText("text.xml", text);
    return reader.TakeGuide();
}

TEST(XmltvHostileTest, AnEntityDeclarationIsRefusedAtOnce) {
    const Guide guide = XmltvReader::ReadFiles({GuideFixture("billion-laughs.xml")});
    ASSERT_EQ(guide.Problems().size(), 1u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].line, 3);
    EXPECT_EQ(guide.Problems()[0].Sentence(),
              "The file declares the entity \"lol\"; programme guides declare none, and entities "
              "are not expanded; the rest of the file is not read");
    EXPECT_TRUE(guide.Channels().empty());
    EXPECT_TRUE(guide.Programmes().empty());
}

// Nothing outside the file is read: not an external entity, not an external DTD that
// would declare one.
TEST(XmltvHostileTest, NothingOutsideTheFileIsRead) {
    test::TempFolder temp;
    const std::string secret = temp.File("secret.txt");
    test::TempFolder::WriteFile(secret, "SECRET");
    const std::string dtd = temp.File("guide.dtd");
    test::TempFolder::WriteFile(dtd, "<!ENTITY secret SYSTEM \"" + secret + "\">\n");
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    } cases[] = {
        {"an external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ENTITY secret SYSTEM \"" + secret +
             "\">\n]>\n<tv>" + kChannel +
             "<programme start=\"20241027180000\" channel=\"c\">"
             "<title>&secret;</title></programme></tv>\n",
         3, "declares the entity \"secret\""},
        {"a parameter entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ENTITY % outside SYSTEM \"" + dtd +
             "\">\n%outside;\n]>\n<tv/>\n",
         3, "declares the entity \"outside\""},
        {"an external DTD",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE tv SYSTEM \"" + dtd + "\">\n<tv>\n" + kChannel +
             "<programme start=\"20241027180000\" channel=\"c\"><title>&secret;</title>"
             "</programme></tv>\n",
         5, "The entity &secret; is not defined"},
        {"an attribute default",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ATTLIST programme channel CDATA \"c\">\n]>"
         "\n<tv/>\n",
         3, "declares the attribute \"channel\" of <programme> in its document type"},
    };
    for (const auto& c : cases) {
        const Guide guide = ReadText(c.text);
        ASSERT_FALSE(guide.Problems().empty()) << c.what;
        EXPECT_EQ(guide.Problems()[0].line, c.line) << c.what << "\n" << ProblemList(guide);
        EXPECT_NE(guide.Problems()[0].Sentence().find(c.reason), std::string::npos)
            << c.what << "\n"
            << ProblemList(guide);
        for (const Programme& programme : guide.Programmes()) {
            EXPECT_EQ(programme.title.find("SECRET"), std::string::npos) << c.what;
        }
    }
}

// A gzip bomb is stopped as it passes the limit; the file is refused whole, even what it
// declared before.
TEST(XmltvHostileTest, AGzipBombIsStoppedAtTheLimit) {
    constexpr std::uint64_t kLimit = 1 << 20;
    const std::string bomb =
        test::Gzip(TvDocument(kChannel + kGood + std::string(16 << 20, ' ') + kGood));
    ASSERT_LT(bomb.size(), kLimit); // only decompressing it shows what it is
    XmltvReader reader(kLimit);
    reader.ReadText("before.xml", TvDocument(kChannel));
    reader.ReadText("bomb.xml.gz", bomb);
    const Guide guide = reader.TakeGuide();
    ASSERT_EQ(guide.Problems().size(), 1u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].file, "bomb.xml.gz");
    EXPECT_EQ(guide.Problems()[0].line, 0);
    EXPECT_EQ(guide.Problems()[0].Sentence(), "Decompressed, the file is larger than 1 MiB, more "
                                              "than any programme guide; it is not read");
    EXPECT_EQ(guide.Channels().size(), 1u); // from the file before
    EXPECT_TRUE(guide.Programmes().empty());
}

// At 4096 bytes the file on disk is too large, so it is refused before any of it is parsed, and
// even its channel is missing.
TEST(XmltvHostileTest, APlainFileOverTheLimitIsNotRead) {
    test::TempFolder temp;
    const std::string path = temp.File("large.xml");
    test::TempFolder::WriteFile(path, TvDocument(kChannel + kGood + std::string(5000, ' ')));
    XmltvReader reader(4096);
    reader.ReadFile(path);
    const Guide guide = reader.TakeGuide();
    ASSERT_EQ(guide.Problems().size(), 1u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].Sentence(), "The file is larger than 4096 bytes, more than any "
                                              "programme guide; it is not read");
    EXPECT_TRUE(guide.Channels().empty());
}

TEST(XmltvHostileTest, MarkupThatCostsMoreThanLinearTimeIsRefused) {
    std::string attributes = "<programme";
    for (int i = 0; i < 100000; ++i) {
        attributes += " a" + std::to_string(i) + "=\"x\"";
    }
    attributes += "/>\n";
    std::string namespaces = "<channel id=\"n\"";
    for (int i = 0; i < 100; ++i) {
        namespaces += " xmlns:n" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    }
    namespaces += "/>\n";
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    } cases[] = {
        {"attributes", TvDocument(kChannel + kGood + attributes), 5,
         "Too complex for a programme guide: more than 256 attributes on one element; the rest "
         "of the file is not read"},
        {"namespaces", TvDocument(kChannel + kGood + namespaces), 5,
         "more than 64 namespace declarations"},
    };
    for (const auto& c : cases) {
        const Guide guide = ReadText(c.text);
        ASSERT_EQ(guide.Problems().size(), 1u) << c.what << "\n" << ProblemList(guide);
        EXPECT_EQ(guide.Problems()[0].line, c.line) << c.what;
        EXPECT_NE(guide.Problems()[0].Sentence().find(c.reason), std::string::npos)
            << ProblemList(guide);
        EXPECT_EQ(guide.Programmes().size(), 1u) << c.what; // the one before
    }
}

// What the scan must not count: quoted values, comments, CDATA, instructions and the
// document type hold text that looks like markup.
TEST(XmltvHostileTest, TheMarkupScanSkipsWhatOnlyLooksLikeAttributes) {
    // 300 attributes, over the 256 limit, hidden where they are not markup: in a comment, CDATA, a
    // processing instruction and quoted values. Each must pass both as one chunk and one byte at a
    // time, so the scanner's state must carry across chunk ends.
    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += " a" + std::to_string(i) + "=\"x\"";
    }
    const std::string inside[] = {
        "<!--<x" + many + ">-->",      "<![CDATA[<x" + many + ">]]>", "<?pi <x" + many + "> ?>",
        "<desc a='<x" + many + ">'/>", "<desc a='" + many + "'/>",
    };
    for (const std::string& text : inside) {
        StreamMarkupLimits limits;
        // Byte by byte too: a chunk may end anywhere.
        EXPECT_TRUE(limits.Scan("<tv>" + text + "</tv>"))
            << text << ": " << limits.Reason().English();
        StreamMarkupLimits bytewise;
        for (const char c : "<tv>" + text + "</tv>") {
            ASSERT_TRUE(bytewise.Scan(std::string_view(&c, 1))) << text;
        }
    }
    StreamMarkupLimits doctype;
    EXPECT_TRUE(doctype.Scan("<!DOCTYPE tv [ <!-- ' --> <!ELEMENT tv ANY> ]><tv a='1' b='2'/>"));
    StreamMarkupLimits flood;
    EXPECT_FALSE(flood.Scan("<!DOCTYPE tv [ <!-- ' --> ]>\n<tv" + many + "/>"));
    EXPECT_EQ(flood.Line(), 2);
}

// Each bad start time is one problem: 5000 in all, of which kMaxProblemsPerFile are listed and
// 4800 summed up in one closing line. The good programme after the flood is still read.
TEST(XmltvHostileTest, ProblemFloodsAreCapped) {
    std::string body = kChannel;
    for (int i = 0; i < 5000; ++i) {
        body += "<programme start=\"x\" channel=\"c\"/>\n";
    }
    const Guide guide = ReadText(TvDocument(body + kGood));
    ASSERT_EQ(guide.Problems().size(), GuideBuilder::kMaxProblemsPerFile + 1);
    EXPECT_EQ(guide.Problems().back().Sentence(), "4800 more problems in this file are not listed");
    EXPECT_EQ(guide.Programmes().size(), 1u);
}

TEST(XmltvHostileTest, ALongTextIsCutAndSaysSo) {
    const std::string description(XmltvParse::kMaxTextBytes + 1000, 'x');
    const Guide guide =
        ReadText(TvDocument(kChannel +
                            "<programme start=\"20241027180000\" stop=\"20241027190000\" "
                            "channel=\"c\"><title>Long</title>\n<desc>ä" +
                            description + "</desc></programme>\n"));
    ASSERT_EQ(guide.Programmes().size(), 1u);
    const std::string& kept = guide.Programmes()[0].description;
    EXPECT_EQ(kept.size(), XmltvParse::kMaxTextBytes);
    EXPECT_EQ(kept.substr(0, 3), "äx");
    ASSERT_EQ(guide.Problems().size(), 1u) << ProblemList(guide);
    EXPECT_EQ(guide.Problems()[0].line, 5);
    EXPECT_EQ(guide.Problems()[0].Sentence(),
              "A text longer than 64 KiB ends here; only its first 64 KiB are kept");
}

// mkfifo makes a named pipe, which is not a regular file. Opening a pipe for reading waits for a
// writer, so the reader must refuse it from its file type alone.
TEST(XmltvHostileTest, ANamedPipeIsNotOpened) {
    test::TempFolder temp;
    const std::string fifo = temp.File("guide.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Guide guide = XmltvReader::ReadFiles({fifo}); // would block if it were opened
    ASSERT_EQ(guide.Problems().size(), 1u);
    EXPECT_EQ(guide.Problems()[0].Sentence(), "Not a regular file");
}

} // namespace
} // namespace kora::guide

/*
 * Tests how CEventFileReader turns one event file into its stored members: the seven values and
 * how their ends are trimmed, the rf-channel pair, start and end moved by the reader's hour
 * offset, the XML shape it accepts, declared encodings turned into UTF-8, and the report it gives
 * when a file is refused. Most tests go through the fixture's Read, given either text or an
 * EventFileText, then check the reader's members and the messages it recorded. One reader serves a
 * whole test, so later reads show what a refused file leaves behind and what a second good file
 * replaces.
 */
#include "tests/import/ReaderFixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kora {
namespace {

using test::EventFileText;
using test::LocalTime;

class CEventFileReaderTest : public test::ReaderFixture {};

// The reader's offset of 2 hours, checked at the end of this file, is why the start lands at
// 22:15; GetHour checks the same hour through the date type's own accessor.
TEST_F(CEventFileReaderTest, ReadsTheSevenValues) {
    ASSERT_TRUE(Read(EventFileText{}));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(reader.m_strStation, "Station 1");
    EXPECT_EQ(reader.m_strTitle, "News");
    EXPECT_EQ(reader.m_strDescription, "The news of the day");
    EXPECT_TRUE(reader.m_dtStart == LocalTime(2004, 3, 15, 22, 15));
    EXPECT_EQ(reader.m_dtStart.GetHour(), 22);
    EXPECT_TRUE(reader.m_dtEnd == LocalTime(2004, 3, 15, 23, 0));
    EXPECT_EQ(reader.m_nTransportStreamId, 1101);
    EXPECT_EQ(reader.m_nServiceId, 28106);
}

// Traced from the rows: two numbers split by a comma give the transport stream and service ids; a
// lone number or a leading comma fills only the service id; a semicolon does not split, so the
// whole text counts as one number; a third field is dropped; signs are kept; a value too big for
// std::int32_t ends at its largest value. None of these rows makes Read fail.
TEST_F(CEventFileReaderTest, RfChannelNumbers) {
    const struct {
        const char* text;
        std::int32_t tsid, sid;
    } cases[] = {
        {"1101,28106", 1101, 28106},
        {"28106", 0, 28106},
        {"", 0, 0},
        {" 1101 , 28106", 1101, 28106},
        {"1101;28106", 0, 1101},
        {"1101,", 1101, 0},
        {",28106", 0, 28106},
        {"-5,+7", -5, 7},
        {"1,2,3", 1, 2},
        {"x1101,28106y", 0, 28106},
        {"99999999999,1", 2147483647, 1},
    };
    for (const auto& c : cases) {
        EventFileText event;
        event.rfChannel = c.text;
        ASSERT_TRUE(Read(event)) << c.text;
        EXPECT_EQ(reader.m_nTransportStreamId, c.tsid) << c.text;
        EXPECT_EQ(reader.m_nServiceId, c.sid) << c.text;
    }
}

// Each row moves the file's start by the offset in whole hours, across midnight, a leap day and a
// year's end; the seconds in "20:15:30" do not appear in the result.
TEST_F(CEventFileReaderTest, DatesTimesAndOffsets) {
    const struct {
        const char* date;
        const char* time;
        std::int32_t offset;
        COleDateTime expected;
    } cases[] = {
        {"20040315", "20:15", 2, LocalTime(2004, 3, 15, 22, 15)},
        {"20040315", "20:15:30", 2, LocalTime(2004, 3, 15, 22, 15)},
        {"20040315", "9:45", 2, LocalTime(2004, 3, 15, 11, 5)},
        {"20040315", "23:30", 2, LocalTime(2004, 3, 16, 1, 30)},
        {"20040315", "20:15", 0, LocalTime(2004, 3, 15, 20, 15)},
        {"20040315", "01:00", -3, LocalTime(2004, 3, 14, 22, 0)},
        {"20040229", "23:00", 5, LocalTime(2004, 3, 1, 4, 0)},
        {"20041231", "22:30", 2, LocalTime(2005, 1, 1, 0, 30)},
    };
    for (const auto& c : cases) {
        test::RecordingMessageSink quiet;
        // A reader of its own per row keeps the offset set here off the fixture's reader, and its
        // messages go to a sink this test never looks at.
        CEventFileReader fresh(quiet);
        fresh.m_nEpgTimeOffset = c.offset;
        EventFileText event;
        event.startDate = c.date;
        event.startTime = c.time;
        // An end date a year later keeps every shifted start ahead of the end.
        event.endDate = "20051231";
        ASSERT_TRUE(fresh.Read(Write(event.Text()))) << c.date << " " << c.time;
        EXPECT_EQ(test::Shown(fresh.m_dtStart), test::Shown(c.expected))
            << c.date << " " << c.time << " offset " << c.offset;
    }
}

// Start and end get the same offset, so their distance from the file's values is kept exactly, not
// just to within rounding.
TEST_F(CEventFileReaderTest, StartAndEndShiftBySameSpan) {
    reader.m_nEpgTimeOffset = 5;
    EventFileText event;
    event.startTime = "10:00";
    event.endTime = "10:00";
    event.endDate = "20040316";
    ASSERT_TRUE(Read(event));
    // Exact equality on m_dt: the shifted start has to match the local time plus five times this
    // constant, bit for bit.
    EXPECT_EQ(reader.m_dtStart.m_dt, LocalTime(2004, 3, 15, 10, 0).m_dt + 5 * 0x1.5555555555555p-5);
    // Start and end both read 10:00 and the end is a day later, so their m_dt values differ by
    // exactly 1.0 once both are shifted.
    EXPECT_EQ(reader.m_dtEnd.m_dt - reader.m_dtStart.m_dt, 1.0);
}

// Inside the event, child order does not matter and unknown elements, comments and processing
// instructions are skipped. Names must match exactly, with the same case and no prefix. Only the
// first <station> counts, and a <station> outside <event> is ignored.
TEST_F(CEventFileReaderTest, ElementOrderExtrasAndFirstOccurrence) {
    const std::string text = R"(<?xml version="1.0"?>
<!-- written by the front end -->
<root kind="recording">
  <header><station>Not this one</station></header>
  <event id="7">
    <rf-channel>1101,28106</rf-channel>
    <program-description>Desc</program-description>
    <note>ignored</note>
    <end-time>21:00</end-time>
    <Station>Wrong case</Station>
    <x:station xmlns:x="urn:x">Prefixed</x:station>
    <station>First &amp; <![CDATA[best]]> <b>bold</b>&#233;</station>
    <station>Second</station>
    <start-time>20:15</start-time>
    <end-date>20040315</end-date>
    <program-title>Title</program-title>
    <?pi inside is fine?>
    <start-date>20040315</start-date>
  </event>
</root>
)";
    // The first recorded message is printed so a refusal says why.
    ASSERT_TRUE(Read(text)) << (messages.messages.empty() ? "" : messages.messages[0]);
    // The station's text joins its entity, its CDATA, the text inside <b> and the character
    // reference in document order.
    EXPECT_EQ(reader.m_strStation, "First & best bold\xC3\xA9");
    EXPECT_EQ(reader.m_strTitle, "Title");
    EXPECT_EQ(reader.m_strDescription, "Desc");
    EXPECT_TRUE(reader.m_dtStart == LocalTime(2004, 3, 15, 22, 15));
}

TEST_F(CEventFileReaderTest, ValuesLoseTheWhiteSpaceAtTheirEndsOnly) {
    EventFileText event;
    event.station = "\n      Das  Erste\tHD \r\n    ";
    event.startDate = "\n      20040315\n    ";
    event.startTime = "\t20:15 ";
    event.rfChannel = "\n 1101,28106\n";
    event.title = "&#160;News&#160;"; // a no-break space is not XML white space
    event.description = "";
    ASSERT_TRUE(Read(event)) << reader.ErrorString();
    EXPECT_EQ(reader.m_strStation, "Das  Erste\tHD");
    EXPECT_TRUE(reader.m_dtStart == LocalTime(2004, 3, 15, 22, 15));
    EXPECT_EQ(reader.m_nTransportStreamId, 1101);
    EXPECT_EQ(reader.m_strTitle, "\xC2\xA0News\xC2\xA0");
    EXPECT_EQ(reader.m_strDescription, "");

    // A description made only of XML white space trims down to nothing, just as an empty one does.
    event.description = " \n\t ";
    ASSERT_TRUE(Read(event));
    EXPECT_EQ(reader.m_strDescription, "");
}

TEST_F(CEventFileReaderTest, TheFirstLineNamesTheFileAndTheReason) {
    // Each refusal gives a first line that starts with the path and a colon, and
    // ExpectPointerReport returns the reason that follows it.
    const auto expectReason = [this](bool read, const std::string& path,
                                     const std::string& reason) {
        const std::string message = reader.ErrorString();
        EXPECT_EQ(ExpectPointerReport(read, path), reason);
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    };
    expectReason(reader.Read(temp.File("missing.tvpi")), temp.File("missing.tvpi"),
                 "No such file or directory");
    expectReason(reader.Read(temp.path()), temp.path(), "Is a directory");
    if (geteuid() != 0) { // root reads every file
        const std::string locked = Write(EventFileText{}.Text(), "locked.tvpi");
        // Mode 0 takes away read permission, so the open fails with EACCES.
        chmod(locked.c_str(), 0);
        expectReason(reader.Read(locked), locked, "Permission denied");
    }
    // Rows run from malformed XML to a well-formed file of the wrong shape, and each reason names
    // the part of the tree that broke the rule.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"<tvpi>\n<event><station>S</event></tvpi>",
         "not well-formed XML: line 2: Opening and ending tag mismatch: station line 2 and event"},
        {"", "not well-formed XML: line 1: Document is empty"},
        {[] {
             EventFileText e;
             e.afterRoot = "<!-- trailing -->";
             return e.Text();
         }(),
         "a comment follows the root element"},
        {"<tvpi>  </tvpi>", "the root element <tvpi> holds no event element"},
        {[] {
             EventFileText e;
             e.afterEvent = "<?pi note?>";
             return e.Text();
         }(),
         "the last thing in the root element <tvpi> is a processing instruction, not the event "
         "element"},
        {[] {
             EventFileText e;
             e.omit = "station";
             return e.Text();
         }(),
         "the event element <event> has no <station> element"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.text, "reason.tvpi");
        expectReason(reader.Read(path), path, c.reason);
    }
}

// A message box shows the message as it is: what would be a box of a missing glyph (the
// report's bells and tabs, control characters in the file name or in the file's values)
// is left out or escaped, as --check-event prints it.
TEST_F(CEventFileReaderTest, MessagesHoldNoControlCharacters) {
    // A tab inside a value appears in the message as spaces, not as a raw tab.
    EventFileText tabbed;
    tabbed.startDate = "2004\t0315";
    const std::string dated = Write(tabbed.Text(), "dated.tvpi");
    const struct {
        std::string path;
        std::string firstLine;
    } cases[] = {
        {temp.File("evil\a\x1b[2J\x7f.tvpi"),
         temp.File("evil\\x1b[2J\\x7f.tvpi") + ": No such file or directory\n" + PointerReport()},
        {temp.File("c1\xC2\x9B.tvpi"),
         temp.File("c1\\u009b.tvpi") + ": No such file or directory\n" + PointerReport()},
        {dated, dated + ": its start-date \"2004    0315\" and start-time \"20:15\" do not form a "
                        "valid date and time; the event was not added."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(reader.Read(c.path)) << c.path;
        ASSERT_EQ(messages.messages.size(), 1u) << c.path;
        EXPECT_EQ(messages.messages.back(), c.firstLine);
        EXPECT_EQ(reader.ErrorString(), c.firstLine);
        // Emptying the sink lets the next row check again for exactly one message.
        messages.messages.clear();
    }
}

// Each row breaks one rule of the file's shape: the root holds one event element and after it only
// white space, and the event holds every value. Each is refused with the pointer report.
TEST_F(CEventFileReaderTest, TreeRules) {
    const struct {
        std::string text;
        const char* what;
    } cases[] = {
        {[] {
             EventFileText e;
             e.afterRoot = "<!-- trailing -->";
             return e.Text();
         }(),
         "comment after the root"},
        {[] {
             EventFileText e;
             e.afterRoot = "<?pi trailing?>";
             return e.Text();
         }(),
         "processing instruction after the root"},
        {[] {
             EventFileText e;
             e.afterEvent = "<!-- note -->";
             return e.Text();
         }(),
         "comment after the event"},
        {[] {
             EventFileText e;
             e.afterEvent = "text";
             return e.Text();
         }(),
         "text after the event"},
        {[] {
             EventFileText e;
             e.afterEvent = "<empty/>";
             return e.Text();
         }(),
         "an element after the event"},
        {R"(<?xml version="1.0"?><tvpi><station>S</station><start-date>20040315</start-date>
<start-time>20:15</start-time><end-date>20040315</end-date><end-time>21:00</end-time>
<program-title>T</program-title><program-description>D</program-description>
<rf-channel>1,2</rf-channel></tvpi>)",
         "values directly under the root"},
        {"<?xml version=\"1.0\"?><tvpi/>", "a root without children"},
        {"<?xml version=\"1.0\"?><tvpi>  \n </tvpi>", "a root with only white space"},
        {"", "an empty file"},
        {"<tvpi><event><station>S</event></tvpi>", "not well-formed"},
        {[] {
             EventFileText e;
             e.omit = "rf-channel";
             return e.Text();
         }(),
         "no rf-channel"},
        {[] {
             EventFileText e;
             e.omit = "end-time";
             return e.Text();
         }(),
         "no end-time"},
    };
    for (const auto& c : cases) {
        ExpectPointerReport(Read(c.text), c.what);
    }
    // A path that cannot be opened, or that is a folder, gets the same report as a malformed file.
    ExpectPointerReport(reader.Read(temp.File("missing.tvpi")), "a missing file");
    ExpectPointerReport(reader.Read(temp.path()), "a folder");
}

// Whitespace-only text after the event or after the root is not counted as a node, unlike the
// comment and text rows in TreeRules.
TEST_F(CEventFileReaderTest, WhiteSpaceAroundTheElementsIsNotANode) {
    EventFileText event;
    event.afterEvent = "\n\t  \r\n";
    event.afterRoot = "\n\n   ";
    EXPECT_TRUE(Read(event));
}

// Values are stored one after another while the file is read, so a refusal part way through leaves
// the new values read so far next to the old ones read later.
TEST_F(CEventFileReaderTest, AFailureKeepsTheValuesStoredBeforeIt) {
    ASSERT_TRUE(Read(EventFileText{}));
    EventFileText second;
    second.station = "Station 2";
    second.rfChannel = "7,8";
    second.startTime = "10:00";
    second.endTime = "11:00";
    second.title = "Weather";
    second.omit = "program-description";
    // The description is the only thing missing, so every other value of the second file gets
    // stored before the refusal.
    ExpectPointerReport(Read(second), "no description");
    EXPECT_EQ(reader.m_strStation, "Station 2");
    EXPECT_EQ(reader.m_nTransportStreamId, 7);
    EXPECT_EQ(reader.m_nServiceId, 8);
    EXPECT_EQ(test::Shown(reader.m_dtStart), "2004-03-15 12:00:00");
    EXPECT_EQ(test::Shown(reader.m_dtEnd), "2004-03-15 13:00:00");
    EXPECT_EQ(reader.m_strTitle, "Weather");
    EXPECT_EQ(reader.m_strDescription, "The news of the day"); // from the first file

    EventFileText third;
    third.station = "Station 3";
    third.omit = "start-date";
    // Without a start-date the station is still replaced, but the dates stay as the second read
    // left them.
    ExpectPointerReport(Read(third), "no start-date");
    EXPECT_EQ(reader.m_strStation, "Station 3");
    EXPECT_EQ(test::Shown(reader.m_dtStart), "2004-03-15 12:00:00"); // not reached
}

// A good second file replaces every value. The offset is a setting of the reader and not something
// a file holds, so it keeps its value of 2, which is why 08:00 shows as 10:00.
TEST_F(CEventFileReaderTest, ASecondFileOverwritesEverythingButTheOffset) {
    ASSERT_TRUE(Read(EventFileText{}));
    EventFileText second;
    second.station = "Station 2";
    second.startDate = "20050101";
    second.startTime = "08:00";
    second.endDate = "20050101";
    second.endTime = "09:00";
    second.title = "Morning";
    second.description = "Breakfast";
    second.rfChannel = "3,4";
    ASSERT_TRUE(Read(second));
    EXPECT_EQ(reader.m_strStation, "Station 2");
    EXPECT_EQ(reader.m_strTitle, "Morning");
    EXPECT_EQ(reader.m_strDescription, "Breakfast");
    EXPECT_EQ(test::Shown(reader.m_dtStart), "2005-01-01 10:00:00");
    EXPECT_EQ(test::Shown(reader.m_dtEnd), "2005-01-01 11:00:00");
    EXPECT_EQ(reader.m_nTransportStreamId, 3);
    EXPECT_EQ(reader.m_nServiceId, 4);
    EXPECT_EQ(reader.m_nEpgTimeOffset, 2);
}

TEST_F(CEventFileReaderTest, InvalidDatesAndTimesAreRefusedNamingTheFile) {
    const struct {
        const char* startDate;
        const char* startTime;
        const char* endDate;
        const char* endTime;
        const char* which;
    } cases[] = {
        {"20041315", "20:15", "20040315", "21:00", "start-date \"20041315\""},
        {"20040015", "20:15", "20040315", "21:00", "start-date"},
        {"", "20:15", "20040315", "21:00", "start-date \"\""},
        {"200403", "20:15", "20040315", "21:00", "start-date \"200403\""},
        {"20040315", "25:00", "20040315", "21:00", "start-time \"25:00\""},
        {"20040315", "20:15", "20040230", "21:00", "end-date \"20040230\""},
        {"20040315", "20:15", "20040315", "21:60", "end-time \"21:60\""},
        {"20040315", "20:15", "99991231", "23:00", "end-date \"99991231\""}, // shifted into 10000
    };
    // Every row changes one of the four date and time values. The message has to name the file and
    // the value at fault, quoting the value where the row gives it.
    for (const auto& c : cases) {
        EventFileText event;
        event.startDate = c.startDate;
        event.startTime = c.startTime;
        event.endDate = c.endDate;
        event.endTime = c.endTime;
        const std::string path = Write(event.Text(), "dates.tvpi");
        // Read must return false and report exactly once.
        EXPECT_FALSE(reader.Read(path)) << c.which;
        ASSERT_EQ(messages.messages.size(), 1u) << c.which;
        EXPECT_NE(messages.messages[0].find(path), std::string::npos) << messages.messages[0];
        EXPECT_NE(messages.messages[0].find(c.which), std::string::npos) << messages.messages[0];
        messages.messages.clear();
    }
}

// The same body is read under each declared encoding, and the station must come out as UTF-8. The
// rows differ only in byte 0x80, which windows-1252 maps to a different character than ISO-8859-1.
TEST_F(CEventFileReaderTest, DeclaredEncodingsBecomeUtf8) {
    const std::string body = "<tvpi><event><station>M\xFCnchen \x80</station>"
                             "<start-date>20040315</start-date><start-time>20:15</start-time>"
                             "<end-date>20040315</end-date><end-time>21:00</end-time>"
                             "<program-title>T</program-title>"
                             "<program-description>D</program-description>"
                             "<rf-channel>1,2</rf-channel></event></tvpi>";
    ASSERT_TRUE(Read("<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body));
    EXPECT_EQ(reader.m_strStation, "M\xC3\xBCnchen \xE2\x82\xAC");
    ASSERT_TRUE(Read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body));
    EXPECT_EQ(reader.m_strStation, "M\xC3\xBCnchen \xC2\x80");

    // UTF-16 with its byte-order mark.
    const std::u16string utf16 =
        u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><tvpi><event>"
        u"<station>\u6771\u4eac \U0001F4FA</station><start-date>20040315</start-date>"
        u"<start-time>20:15</start-time><end-date>20040315</end-date><end-time>21:00</end-time>"
        u"<program-title>T</program-title><program-description>D</program-description>"
        u"<rf-channel>1,2</rf-channel></event></tvpi>";
    // Writing each 16-bit unit low byte first gives UTF-16 little-endian. That includes the
    // byte-order mark and the surrogate pair of the character beyond the basic plane.
    std::string bytes;
    for (char16_t unit : utf16) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    ASSERT_TRUE(Read(bytes)) << (messages.messages.empty() ? "" : messages.messages[0]);
    EXPECT_EQ(reader.m_strStation, "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xBA");

    // An encoding name the parser does not know gets the refusal report and is not read as some
    // default encoding.
    ExpectPointerReport(Read("<?xml version=\"1.0\" encoding=\"no-such-charset\"?>" + body),
                        "an unknown encoding");
}

} // namespace
} // namespace kora

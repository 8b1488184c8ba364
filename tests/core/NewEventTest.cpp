// An event typed in becomes the text of an event file; what no event file could carry is
// refused with the value named.
#include "core/NewEvent.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

// Good builds an event that passes every check, so each table case below can break one field and
// only that change can cause the named problem. Good().Problem() is empty although the description
// holds a newline, so line breaks are allowed in a description, while the \x01 case is refused.
NewEvent Good() {
    NewEvent event;
    event.station = "Das Erste HD";
    event.startDate = "20261217";
    event.startTime = "20:15";
    event.endDate = "20261217";
    event.endTime = "21:45";
    event.rfChannel = "1019,10301";
    event.title = "Tatort";
    event.description = "Krimi\nmit Zeilen";
    return event;
}

// The cases fix the exact English wording, with the rejected value quoted as it stands. They also
// test the borders: 1001 bytes is one over the limit, an end date naming a day the calendar lacks
// fails like a badly written one, 24:00 is past the last minute, 65536 is one over the ID range,
// and a leading space is refused rather than trimmed.
TEST(NewEvent, ValuesNoEventFileCouldCarryAreNamed) {
    EXPECT_TRUE(Good().Problem().Empty());
    const struct {
        void (*change)(NewEvent&);
        const char* problem;
    } cases[] = {
        {[](NewEvent& e) { e.station = "  "; }, "The station is missing."},
        {[](NewEvent& e) { e.title.clear(); }, "The title is missing."},
        {[](NewEvent& e) { e.title = "a\x1b[2Jb"; }, "The title holds a control character."},
        {[](NewEvent& e) { e.station = "Das \xff Erste"; }, "The station is not UTF-8 text."},
        {[](NewEvent& e) { e.description = "a\x01"; },
         "The description holds a control character."},
        {[](NewEvent& e) { e.title = std::string(1001, 'x'); },
         "The title is longer than 1000 bytes."},
        {[](NewEvent& e) { e.startDate = "2026-12-17"; },
         "The start date \"2026-12-17\" is not a day written as YYYYMMDD."},
        {[](NewEvent& e) { e.endDate = "20260230"; },
         "The end date \"20260230\" is not a day written as YYYYMMDD."},
        {[](NewEvent& e) { e.startTime = "9:45"; },
         "The start time \"9:45\" is not a time written as HH:MM."},
        {[](NewEvent& e) { e.endTime = "24:00"; },
         "The end time \"24:00\" is not a time written as HH:MM."},
        {[](NewEvent& e) { e.rfChannel = "10301"; },
         "The channel \"10301\" is not a transport stream ID and a service ID (0-65535) "
         "written as TSID,SID."},
        {[](NewEvent& e) { e.rfChannel = "1019,65536"; },
         "The channel \"1019,65536\" is not a transport stream ID and a service ID (0-65535) "
         "written as TSID,SID."},
        {[](NewEvent& e) { e.rfChannel = " 1019,10301"; },
         "The channel \" 1019,10301\" is not a transport stream ID and a service ID (0-65535) "
         "written as TSID,SID."},
    };
    // Each case starts from a fresh copy of Good, so the changes never pile up from one case to
    // the next.
    for (const auto& c : cases) {
        NewEvent event = Good();
        c.change(event);
        EXPECT_EQ(event.Problem().English(), c.problem);
    }
}

// Only &, < and > in the title are checked as escaped, and the newline in the description goes
// into the text unchanged. RfChannel joins the two numbers with a comma and no space, which is the
// same TSID,SID form the checks accept.
TEST(NewEvent, FileTextEscapesWhatXmlWouldRead) {
    NewEvent event = Good();
    event.title = "Tom & Jerry <live>";
    const std::string text = event.FileText();
    EXPECT_NE(text.find("<program-title>Tom &amp; Jerry &lt;live&gt;</program-title>"),
              std::string::npos);
    EXPECT_NE(text.find("<rf-channel>1019,10301</rf-channel>"), std::string::npos);
    EXPECT_NE(text.find("<program-description>Krimi\nmit Zeilen</program-description>"),
              std::string::npos);
    EXPECT_EQ(NewEvent::RfChannel(1101, 28106), "1101,28106");
}

} // namespace
} // namespace kora

/*
 * Pins down the byte layout that ScheduleWriter produces and ScheduleReader accepts: a count, then
 * for each event a class tag and a record of texts, times and numbers. The first event introduces
 * the class by name, and later events refer back to it with a short tag. Tests cover exact bytes,
 * the count and length escapes at their boundaries, round trips of extreme values, UTF-16 texts,
 * and the tolerated long tags and trailing bytes.
 */
#include "store/ScheduleReader.h"
#include "store/ScheduleWriter.h"
#include "tests/store/ScheduleTestData.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kora {
namespace {

using test::ExampleBytes;
using test::ExampleItem;
using test::ExpectSameItem;

CItemArray Schedule(std::size_t count) {
    CItemArray items;
    for (std::size_t i = 0; i < count; ++i) {
        items.push_back(ExampleItem());
    }
    return items;
}

// The 65 bytes are the 2-byte count, 11 bytes of class tag, schema and name, and a 52-byte record.
TEST(ScheduleFormat, ExampleEventWritesItsSixtyFiveBytes) {
    CItemArray items;
    items.push_back(ExampleItem());
    EXPECT_EQ(ScheduleWriter::Write(items), ExampleBytes());
}

TEST(ScheduleFormat, ExampleBytesReadAsTheExampleEvent) {
    const ScheduleReadResult read = ScheduleReader::Read(ExampleBytes());
    ASSERT_TRUE(read.ok) << read.message.English();
    ASSERT_EQ(read.items.size(), 1u);
    ExpectSameItem(*read.items[0], *ExampleItem());
}

TEST(ScheduleFormat, EmptySchedule) {
    // With no events the writer emits only the zero WORD count. The reader accepts both that and a
    // completely empty input.
    EXPECT_EQ(ScheduleWriter::Write({}), std::string("\x00\x00", 2));
    for (const std::string& bytes : {std::string(), std::string("\x00\x00", 2)}) {
        const ScheduleReadResult read = ScheduleReader::Read(bytes);
        EXPECT_TRUE(read.ok);
        EXPECT_TRUE(read.items.empty());
    }
}

TEST(ScheduleFormat, LaterEventsReferToTheClassByIndex) {
    const std::string bytes = ScheduleWriter::Write(Schedule(3));
    // Offset 13 skips the count and the 11 bytes that introduce the class, leaving only the
    // event's record.
    const std::string record = ExampleBytes().substr(13);
    // For 3 events the count is 03 00 and the first event carries the full class header. The other
    // two start with 01 80, which is index 1 with the high bit marking a class reference.
    EXPECT_EQ(bytes, std::string("\x03\x00", 2) + ExampleBytes().substr(2, 11) + record +
                         std::string("\x01\x80", 2) + record + std::string("\x01\x80", 2) + record);
}

TEST(ScheduleFormat, CountForms) {
    // Up to 65534 events the count is a plain little-endian WORD. 65535 is written as the escape
    // FFFF followed by the DWORD 0x0000FFFF.
    EXPECT_EQ(ScheduleWriter::Write(Schedule(65534)).substr(0, 2), std::string("\xFE\xFF", 2));
    const std::string bytes = ScheduleWriter::Write(Schedule(65535));
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFF\xFF\xFF\x00\x00", 6));
    const ScheduleReadResult read = ScheduleReader::Read(bytes);
    ASSERT_TRUE(read.ok) << read.message.English();
    EXPECT_EQ(read.items.size(), 65535u);
    ExpectSameItem(*read.items.back(), *ExampleItem());
}

TEST(ScheduleFormat, TextPrefixes) {
    // Lengths below 255 take one byte, 255 to 65533 take FF then a WORD, and from 65534 up the
    // form is FF FFFF then a DWORD; for example, 70000 = 0x00011170 gives 70 11 01 00. A WORD of
    // FFFE after FF introduces UTF-16 text and FFFF the DWORD form, so no WORD length exceeds
    // 65533.
    const struct {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {9, "\x09"},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {300, std::string("\xFF\x2C\x01", 3)},
        {65533, std::string("\xFF\xFD\xFF", 3)},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const auto& c : cases) {
        auto item = ExampleItem();
        item->m_strTitle = std::string(c.length, 't');
        CItemArray items;
        items.push_back(std::move(item));
        const std::string bytes = ScheduleWriter::Write(items);
        // The title follows the count, the class tag and the 10-byte station.
        EXPECT_EQ(bytes.substr(23, c.prefix.size()), c.prefix) << c.length;
        const ScheduleReadResult read = ScheduleReader::Read(bytes);
        ASSERT_TRUE(read.ok) << c.length;
        EXPECT_EQ(read.items[0]->m_strTitle, items[0]->m_strTitle) << c.length;
    }
}

TEST(ScheduleFormat, EveryFieldValueSurvivesTheRoundTrip) {
    CItemArray items;
    // A status value outside the enum checks that the start status comes back as the number it
    // was, not clamped.
    const COleDateTime::DateTimeStatus oddStatus = static_cast<COleDateTime::DateTimeStatus>(-9);
    // Signed zero, the smallest denormal, NaN and infinity are date values that a text or rounded
    // encoding would lose.
    const double doubles[] = {0.0,   -0.0,     -1.25, 38144.927083333336, 0.1,
                              1e300, 4.9e-324, NAN,   -INFINITY};
    int n = 0;
    for (double dt : doubles) {
        auto item = std::make_unique<CItem>();
        // A non-ASCII station, quotes and a newline in the title, and descriptions over 1000 bytes
        // (the FF-plus-WORD form) must all come back unchanged.
        item->m_strStation = std::string("St\xC3\xA4tion ") + std::to_string(n);
        item->m_strTitle = "Title \"quoted\"\n";
        item->m_strDescription = std::string(1000 + n, 'd');
        item->m_dtStart = COleDateTime(dt, COleDateTime::valid);
        item->m_dtEnd = COleDateTime(-dt, n % 2 ? COleDateTime::null : COleDateTime::invalid);
        item->m_nTransportStreamId = n % 2 ? INT32_MIN : INT32_MAX;
        item->m_nServiceId = -n;
        item->m_nStatus = static_cast<EventStatus>(n % 3 ? n : -1); // outside 0-3 kept as read
        ++n;
        items.push_back(std::move(item));
    }
    items.back()->m_dtStart.m_status = oddStatus;
    const ScheduleReadResult read = ScheduleReader::Read(ScheduleWriter::Write(items));
    ASSERT_TRUE(read.ok) << read.message.English();
    ASSERT_EQ(read.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameItem(*read.items[i], *items[i]);
    }
}

// Encodes a UTF-16 field: the FF FE FF mark, then the caller's length prefix counted in UTF-16
// units, then each unit low byte first.
std::string Utf16Text(const std::u16string& text, std::string lengthPrefix) {
    std::string bytes = std::string("\xFF\xFE\xFF", 3) + lengthPrefix;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The example file with its station text replaced by `stationBytes`.
std::string ExampleWithStation(const std::string& stationBytes) {
    // Offsets 13 and 23 bracket the example's 10-byte station field, so only the station changes.
    return ExampleBytes().substr(0, 13) + stationBytes + ExampleBytes().substr(23);
}

TEST(ScheduleFormat, Utf16TextsReadAsUtf8) {
    // Prefixes count UTF-16 units, so "TV " plus an emoji's surrogate pair is 5, and a lone high
    // surrogate reads as U+FFFD (EF BF BD). For the 300-character case the expected UTF-8 is built
    // in the loop below.
    const struct {
        std::u16string text;
        std::string lengthPrefix;
        std::string utf8;
    } cases[] = {
        {u"Station 1", "\x09", "Station 1"},
        {u"M\u00fcnchen \u2713", "\x09", "M\xC3\xBCnchen \xE2\x9C\x93"},
        {u"TV \U0001F4FA", "\x05", "TV \xF0\x9F\x93\xBA"},
        {std::u16string(u"ab\0cd", 5), "\x05", "ab"}, // ends at its first zero character
        {std::u16string(u"x\xD800y"), "\x03", "x\xEF\xBF\xBDy"},
        // After the mark the prefix starts over: FF then a WORD, 0xFFFE being a length.
        {std::u16string(300, u'\u00e9'), std::string("\xFF\x2C\x01", 3), ""},
        {std::u16string(65534, u'a'), std::string("\xFF\xFE\xFF", 3), std::string(65534, 'a')},
        {u"long form", std::string("\xFF\xFF\xFF\x09\x00\x00\x00", 7), "long form"},
    };
    for (const auto& c : cases) {
        std::string expected = c.utf8;
        if (c.text.size() == 300) {
            for (int i = 0; i < 300; ++i) {
                expected += "\xC3\xA9";
            }
        }
        const ScheduleReadResult read =
            ScheduleReader::Read(ExampleWithStation(Utf16Text(c.text, c.lengthPrefix)));
        ASSERT_TRUE(read.ok) << read.message.English() << " for " << c.utf8;
        EXPECT_EQ(read.items[0]->m_strStation, expected);
        EXPECT_EQ(read.items[0]->m_strTitle, "News"); // the rest of the record still lines up
        EXPECT_EQ(read.items[0]->m_nStatus, EventStatus::on);
    }
}

TEST(ScheduleFormat, SingleByteTextEndsAtItsFirstZero) {
    // The 09 prefix still consumes all nine bytes, so the title after it lines up although the
    // text stops at the zero.
    const ScheduleReadResult read =
        ScheduleReader::Read(ExampleWithStation(std::string("\x09Stat\0on 1", 10)));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.items[0]->m_strStation, "Stat");
    EXPECT_EQ(read.items[0]->m_strTitle, "News");
}

TEST(ScheduleFormat, LongTagFormsAreAccepted) {
    std::string two = ScheduleWriter::Write(Schedule(2));
    // Replace the second event's 01 80 by 7F FF and the DWORD 0x80000001.
    const std::size_t secondTag = 2 + 11 + 52;
    ASSERT_EQ(two.substr(secondTag, 2), std::string("\x01\x80", 2));
    // FF 7F escapes to a DWORD tag. 0x80000001 is the class-reference bit with index 1, the same
    // meaning as 01 80.
    two.replace(secondTag, 2, std::string("\xFF\x7F\x01\x00\x00\x80", 6));
    const ScheduleReadResult read = ScheduleReader::Read(two);
    ASSERT_TRUE(read.ok) << read.message.English();
    EXPECT_EQ(read.items.size(), 2u);
}

TEST(ScheduleFormat, BytesAfterTheLastEventAreIgnored) {
    // The reader stops after the counted events, so the extra bytes cause no refusal.
    const ScheduleReadResult read = ScheduleReader::Read(ExampleBytes() + "trailing garbage");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.items.size(), 1u);
}

} // namespace
} // namespace kora

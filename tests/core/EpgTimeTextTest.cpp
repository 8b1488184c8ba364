#include "core/EpgTimeText.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(EpgTimeText, DecimalValueFollowsAtol) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"1101", 1101},
        {"  28106", 28106},
        {"\t\n\v\f\r7", 7},
        {"+12", 12},
        {"-12", -12},
        {"12abc", 12},
        {" 1101 ", 1101},
        {"", 0},
        {"abc", 0},
        {"+", 0},
        {"- 5", 0},
        {"++5", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EpgTimeText::DecimalValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(EpgTimeText, PiecesAreCutByBytePosition) {
    EXPECT_EQ(EpgTimeText::Piece("20040315", 0, 4), "2004");
    EXPECT_EQ(EpgTimeText::Piece("20040315", 6, 2), "15");
    EXPECT_EQ(EpgTimeText::Piece("2004031", 6, 2), "1");
    EXPECT_EQ(EpgTimeText::Piece("200403", 6, 2), "");
    EXPECT_EQ(EpgTimeText::Piece("", 0, 4), "");
}

TEST(EpgTimeText, ComposeReadsDateAndTimeTexts) {
    const struct {
        const char* date;
        const char* time;
        int year, month, day, hour, minute;
    } cases[] = {
        {"20040315", "20:15", 2004, 3, 15, 20, 15},
        {"20040315", "20.15", 2004, 3, 15, 20, 15},
        {"20040315", "20-15", 2004, 3, 15, 20, 15},
        {"20040315", "2015", 2004, 3, 15, 20, 5},      // minute piece "5"
        {"20040315", "20:15:30", 2004, 3, 15, 20, 15}, // seconds ignored
        {"20040315", "9:45", 2004, 3, 15, 9, 5},       // hour "9:" and minute "5"
        {"20040315", "20:", 2004, 3, 15, 20, 0},
        {"20040315xyz", "20:15", 2004, 3, 15, 20, 15},
    };
    for (const auto& c : cases) {
        const COleDateTime value = EpgTimeText::Compose(c.date, c.time);
        COleDateTime expected;
        expected.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, 0);
        EXPECT_TRUE(value == expected) << c.date << " " << c.time;
    }
    for (const auto& [date, time] : {std::pair{"20041315", "20:15"},
                                     {"", "20:15"},
                                     {"20040315", "24:00"},
                                     {"20040315", "20:60"},
                                     {"2004-03-15", "20:15"}}) {
        EXPECT_EQ(EpgTimeText::Compose(date, time).GetStatus(), COleDateTime::invalid)
            << date << " " << time;
    }
}

// Guide times taken as UTC follow the zone's rules for their own date: across both of
// Berlin's switches of 2026 (29 March and 25 October, at 01:00 UTC) and in zones without
// daylight saving time. The fixed offset rule adds its hours whatever the date.
TEST(EpgTimeText, UtcGuideTimesFollowDaylightSavingTime) {
    const struct {
        const char* zone;
        const char* date;
        const char* time;
        int month, day, hour, minute;
    } cases[] = {
        {"Europe/Berlin", "20260328", "00:30", 3, 28, 1, 30},  // winter time, +1
        {"Europe/Berlin", "20260329", "00:30", 3, 29, 1, 30},  // half an hour before the switch
        {"Europe/Berlin", "20260329", "01:30", 3, 29, 3, 30},  // after it, +2
        {"Europe/Berlin", "20261025", "00:30", 10, 25, 2, 30}, // summer time, +2
        {"Europe/Berlin", "20261025", "01:30", 10, 25, 2, 30}, // the hour that comes twice
        {"Europe/Berlin", "20261026", "00:30", 10, 26, 1, 30}, // winter time again
        {"Asia/Tokyo", "20260329", "00:30", 3, 29, 9, 30},
        {"Asia/Tokyo", "20261025", "00:30", 10, 25, 9, 30},
        {"UTC", "20261025", "00:30", 10, 25, 0, 30},
    };
    for (const auto& c : cases) {
        test::ScopedEnvironment environment;
        environment.Set("TZ", c.zone);
        const COleDateTime local =
            EpgTimeText::ToLocal(EpgTimeText::Compose(c.date, c.time), 2, true);
        COleDateTime expected;
        expected.SetDateTime(2026, c.month, c.day, c.hour, c.minute, 0);
        EXPECT_TRUE(local == expected)
            << c.zone << " " << c.date << " " << c.time << ": " << local.GetDay() << " "
            << local.GetHour() << ":" << local.GetMinute();
        // The fixed hours, as before, whatever the zone.
        const COleDateTime fixed =
            EpgTimeText::ToLocal(EpgTimeText::Compose(c.date, c.time), 2, false);
        EXPECT_EQ(fixed.GetHour(), std::atoi(c.time) + 2) << c.zone << " " << c.date;
    }
    test::ScopedEnvironment environment;
    environment.Set("TZ", "Europe/Berlin");
    EXPECT_EQ(EpgTimeText::ToLocal(EpgTimeText::Compose("20261315", "00:30"), 2, true).GetStatus(),
              COleDateTime::invalid);
}

// An event made in the program is written with the texts that read back as the time the
// user chose, in either rule: the local time survives the trip to the minute, across the
// clock changes too (the hour that does not exist aside).
TEST(EpgTimeText, TextsForALocalTimeReadBackAsThatTime) {
    const struct {
        const char* zone;
        int month, day, hour, minute;
        std::int32_t offset;
        const char* fixedDate; // the offset rule's texts
        const char* fixedTime;
        const char* utcDate; // the UTC rule's
        const char* utcTime;
    } cases[] = {
        {"Europe/Berlin", 3, 28, 1, 30, 2, "20260327", "23:30", "20260328", "00:30"},
        {"Europe/Berlin", 3, 29, 3, 30, 2, "20260329", "01:30", "20260329", "01:30"},
        {"Europe/Berlin", 10, 26, 1, 30, 2, "20261025", "23:30", "20261026", "00:30"},
        {"Europe/Berlin", 12, 31, 23, 59, -5, "20270101", "04:59", "20261231", "22:59"},
        {"Asia/Tokyo", 1, 1, 0, 0, 0, "20260101", "00:00", "20251231", "15:00"},
        {"UTC", 2, 28, 22, 15, 3, "20260228", "19:15", "20260228", "22:15"},
    };
    for (const auto& c : cases) {
        test::ScopedEnvironment environment;
        environment.Set("TZ", c.zone);
        COleDateTime expected;
        expected.SetDateTime(2026, c.month, c.day, c.hour, c.minute, 0);
        for (const bool utc : {false, true}) {
            const auto texts =
                EpgTimeText::FromLocal(2026, c.month, c.day, c.hour, c.minute, c.offset, utc);
            ASSERT_TRUE(texts.has_value()) << c.zone;
            EXPECT_EQ(texts->date, utc ? c.utcDate : c.fixedDate) << c.zone << " utc " << utc;
            EXPECT_EQ(texts->time, utc ? c.utcTime : c.fixedTime) << c.zone << " utc " << utc;
            const COleDateTime back =
                EpgTimeText::ToLocal(EpgTimeText::Compose(texts->date, texts->time), c.offset, utc);
            EXPECT_EQ(back.GetDay(), c.day) << c.zone << " utc " << utc;
            EXPECT_EQ(back.GetHour(), c.hour) << c.zone << " utc " << utc;
            EXPECT_EQ(back.GetMinute(), c.minute) << c.zone << " utc " << utc;
        }
    }
    // A moment is the local time it is here, whichever rule the files follow.
    test::ScopedEnvironment environment;
    environment.Set("TZ", "Europe/Berlin");
    const std::int64_t moment = 1792886400; // 2026-10-25 00:00 UTC: 02:00 summer time
    const auto fixed = EpgTimeText::FromUtc(moment, 2, false);
    const auto utc = EpgTimeText::FromUtc(moment + 3600, 2, true); // 02:00 winter time
    ASSERT_TRUE(fixed && utc);
    EXPECT_EQ(fixed->date + " " + fixed->time, "20261025 00:00");
    EXPECT_EQ(utc->date + " " + utc->time, "20261025 01:00");
    EXPECT_FALSE(EpgTimeText::FromLocal(2026, 2, 29, 0, 0, 2, false).has_value());
    EXPECT_FALSE(EpgTimeText::FromLocal(100, 1, 1, 0, 30, 2, false).has_value());
    EXPECT_FALSE(EpgTimeText::FromLocal(2026, 1, 1, 24, 0, 2, true).has_value());
}

} // namespace
} // namespace kora

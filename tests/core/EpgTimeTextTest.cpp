#include "core/EpgTimeText.h"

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

} // namespace
} // namespace kora

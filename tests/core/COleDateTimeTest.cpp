/*
 * Exercises COleDateTime as a day count from 30 Dec 1899 with the time of day as a fraction:
 * composing components into m_dt, breaking m_dt back into rounded components, comparing values by
 * status, and adding spans. Before day 0 the integer part counts back while the fraction still
 * counts forward from the start of the day, so -1.25 is 29 Dec 1899 06:00. DoubleFromDate and
 * DateFromDouble map this to and from a continuous scale, which the ordering and span arithmetic
 * follow. FromEpochSeconds is checked under TZ values set through ScopedEnvironment.
 */
#include "core/COleDateTime.h"

#include "tests/support/ScopedEnvironment.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>

namespace kora {
namespace {

using Status = COleDateTime::DateTimeStatus;

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Ignores the status returned by SetDateTime; callers read it back through GetStatus when it
// matters.
COleDateTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    COleDateTime value;
    value.SetDateTime(y, mo, d, h, mi, s);
    return value;
}

struct CompositionCase {
    int year, month, day, hour, minute, second;
    Status status;
    double dt; // checked bit for bit when valid
};

// Prints a case as its components so a failing parameter is named in the gtest output.
std::ostream& operator<<(std::ostream& out, const CompositionCase& c) {
    return out << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
               << ":" << c.second;
}

class Composition : public ::testing::TestWithParam<CompositionCase> {};

TEST_P(Composition, GivesTheDayNumberAndStatus) {
    const CompositionCase& c = GetParam();
    COleDateTime value;
    // Seeded with a non-zero value so the 30 Dec 1899 row, whose expected value is 0.0, shows that
    // SetDateTime wrote m_dt rather than leaving it alone.
    value.m_dt = 123.0;
    // The returned and stored status must agree; for invalid rows m_dt is not checked at all.
    EXPECT_EQ(value.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.status);
    EXPECT_EQ(value.GetStatus(), c.status);
    if (c.status == COleDateTime::valid) {
        EXPECT_EQ(Bits(value.m_dt), Bits(c.dt)) << value.m_dt << " expected " << c.dt;
    }
}

// The rows before day 0 add the fraction by magnitude: 29 Dec 1899 is day -1, so 06:00 gives -1 -
// 0.25 = -1.25 and 18:00 gives -1.75. The 16-bit cut wraps 2004 + 65536 back to 2004 and second
// 65536 to 0, while second -1 does not wrap into range and stays invalid. Year 100 and 9999-12-31
// 23:59:59 are the ends of the accepted range; 1900 is no leap year, 2000 is.
INSTANTIATE_TEST_SUITE_P(
    Table, Composition,
    ::testing::Values(
        CompositionCase{2004, 6, 6, 20, 15, 0, COleDateTime::valid, 38144.84375},
        CompositionCase{2004, 6, 6, 21, 0, 0, COleDateTime::valid, 38144.875},
        CompositionCase{2004, 6, 6, 22, 15, 0, COleDateTime::valid, 38144.927083333336},
        CompositionCase{1899, 12, 30, 0, 0, 0, COleDateTime::valid, 0.0},
        CompositionCase{1899, 12, 29, 6, 0, 0, COleDateTime::valid, -1.25},
        CompositionCase{1899, 12, 29, 18, 0, 0, COleDateTime::valid, -1.75},
        CompositionCase{1970, 1, 1, 0, 0, 0, COleDateTime::valid, 25569.0},
        CompositionCase{100, 1, 1, 0, 0, 0, COleDateTime::valid, -657434.0},
        CompositionCase{9999, 12, 31, 23, 59, 59, COleDateTime::valid, 2958465.999988426},
        CompositionCase{2000, 2, 29, 0, 0, 0, COleDateTime::valid, 36585.0},
        // Components are cut to 16 bits before they are checked.
        CompositionCase{2004 + 65536, 6, 6, 20, 15, 0, COleDateTime::valid, 38144.84375},
        CompositionCase{2004, 6, 6, 20, 15, 65536, COleDateTime::valid, 38144.84375},
        CompositionCase{2004, 6, 6, 20, 15, -1, COleDateTime::invalid, 0},
        CompositionCase{2004, 13, 1, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{2004, 0, 1, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{2004, 4, 31, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{2004, 6, 0, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{2003, 2, 29, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{1900, 2, 29, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{99, 12, 31, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{10000, 1, 1, 0, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{2004, 6, 6, 24, 0, 0, COleDateTime::invalid, 0},
        CompositionCase{2004, 6, 6, 20, 60, 0, COleDateTime::invalid, 0},
        CompositionCase{2004, 6, 6, 20, 15, 60, COleDateTime::invalid, 0},
        CompositionCase{0, 0, 0, 0, 0, 0, COleDateTime::invalid, 0}));

TEST(COleDateTime, DefaultIsDayZeroAndValid) {
    const COleDateTime value;
    EXPECT_EQ(Bits(value.m_dt), Bits(0.0));
    EXPECT_EQ(value.GetStatus(), COleDateTime::valid);
}

// Only the date and time-of-day fields feed the result: the stray day of week and 999 milliseconds
// leave the value at exactly 20:15, not a second later.
TEST(COleDateTime, AssignmentFromSystemTimeIgnoresDayOfWeekAndMilliseconds) {
    SYSTEMTIME st;
    st.wYear = 2004;
    st.wMonth = 6;
    st.wDay = 6;
    st.wHour = 20;
    st.wMinute = 15;
    st.wDayOfWeek = 3;
    st.wMilliseconds = 999;
    COleDateTime value;
    value = st;
    EXPECT_EQ(value.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(Bits(value.m_dt), Bits(38144.84375));
}

// The sum must match the composed 22:15 bit for bit, which rests on the span being built by
// multiplication as the span tests pin down.
TEST(COleDateTime, TwoHourOffsetLandsOnTheComposedValue) {
    const COleDateTime shifted = Make(2004, 6, 6, 20, 15, 0) + COleDateTimeSpan::FromWholeHours(2);
    EXPECT_EQ(Bits(shifted.m_dt), Bits(38144.927083333336));
    EXPECT_EQ(Bits(shifted.m_dt), Bits(Make(2004, 6, 6, 22, 15, 0).m_dt));
    EXPECT_TRUE(shifted == Make(2004, 6, 6, 22, 15, 0));
}

TEST(COleDateTime, ComponentsOfAComposedValue) {
    const COleDateTime value = Make(2004, 6, 6, 20, 15, 0);
    EXPECT_EQ(value.GetYear(), 2004);
    EXPECT_EQ(value.GetMonth(), 6);
    EXPECT_EQ(value.GetDay(), 6);
    EXPECT_EQ(value.GetHour(), 20);
    EXPECT_EQ(value.GetMinute(), 15);
    EXPECT_EQ(value.GetSecond(), 0);
    SYSTEMTIME st;
    ASSERT_TRUE(value.GetAsSystemTime(st));
    EXPECT_EQ(st.wDayOfWeek, 0); // a Sunday
    std::tm tm;
    ASSERT_TRUE(value.GetAsTm(tm));
    // GetAsTm follows std::tm: years since 1900, months from 0, and tm_isdst -1 to leave daylight
    // saving time undecided.
    EXPECT_EQ(tm.tm_year, 104);
    EXPECT_EQ(tm.tm_mon, 5);
    EXPECT_EQ(tm.tm_mday, 6);
    EXPECT_EQ(tm.tm_hour, 20);
    EXPECT_EQ(tm.tm_min, 15);
    EXPECT_EQ(tm.tm_sec, 0);
    EXPECT_EQ(tm.tm_wday, 0);
    EXPECT_EQ(tm.tm_isdst, -1);
}

TEST(COleDateTime, ComposeThenDecomposeGivesTheComponentsBack) {
    // Whole-second components survive the trip through the double everywhere in the
    // usable range, before day 0 included; the tick reads the hour and minute this way.
    const int years[] = {100, 101, 1600, 1899, 1900, 1970, 2004, 2038, 2400, 9999};
    for (int year : years) {
        for (int month = 1; month <= 12; month += 5) {
            // Steps of 13 seconds reach every hour, every minute and all 60 second values, about
            // 6,600 points a day; ASSERT stops at the first mismatch so one fault does not flood
            // the log.
            for (int second = 0; second < 86400; second += 13) {
                const int h = second / 3600, mi = second / 60 % 60, s = second % 60;
                const COleDateTime value = Make(year, month, 28, h, mi, s);
                ASSERT_EQ(value.GetStatus(), COleDateTime::valid);
                SYSTEMTIME st;
                ASSERT_TRUE(value.GetAsSystemTime(st));
                ASSERT_EQ(st.wYear, year);
                ASSERT_EQ(st.wMonth, month);
                ASSERT_EQ(st.wDay, 28);
                ASSERT_EQ(st.wHour, h) << year << "-" << month << " " << second;
                ASSERT_EQ(st.wMinute, mi) << year << "-" << month << " " << second;
                ASSERT_EQ(st.wSecond, s) << year << "-" << month << " " << second;
            }
        }
    }
    // The last second of a day late in the year must not be rounded into the next day.
    const COleDateTime last = Make(2004, 12, 31, 23, 59, 59);
    EXPECT_EQ(last.GetDay(), 31);
    EXPECT_EQ(last.GetHour(), 23);
    EXPECT_EQ(last.GetMinute(), 59);
    EXPECT_EQ(last.GetSecond(), 59);
}

TEST(COleDateTime, DecompositionRoundsToTheNearestSecondAndCarries) {
    struct Case {
        double dt;
        int year, month, day, hour, minute, second;
    };
    // Decomposition rounds the fraction to the nearest whole second, then carries: 0.99999999 of a
    // day is 86399.999136 seconds, which rounds to 86400, so 31 Dec 2004 becomes 1 Jan 2005 00:00.
    // On day -1 the same fraction carries forward to day 0, 30 Dec 1899.
    const Case cases[] = {
        {38144.84375 + 0.4 / 86400, 2004, 6, 6, 20, 15, 0},
        {38144.84375 + 0.6 / 86400, 2004, 6, 6, 20, 15, 1},
        {38352.0 - 0.2 / 86400, 2004, 12, 31, 0, 0, 0}, // just below 31 Dec 00:00
        {38352.99999999, 2005, 1, 1, 0, 0, 0},          // 23:59:59.999 carries over
        {-1.25, 1899, 12, 29, 6, 0, 0},
        {-1.75, 1899, 12, 29, 18, 0, 0},
        {-0.5, 1899, 12, 30, 12, 0, 0},
        {-1.99999999, 1899, 12, 30, 0, 0, 0}, // 29 Dec 23:59:59.999 carries to day 0
    };
    for (const Case& c : cases) {
        // Built straight from a raw double and a status, without going through SetDateTime.
        const COleDateTime value(c.dt, COleDateTime::valid);
        SYSTEMTIME st;
        ASSERT_TRUE(value.GetAsSystemTime(st)) << c.dt;
        EXPECT_EQ(st.wYear, c.year) << c.dt;
        EXPECT_EQ(st.wMonth, c.month) << c.dt;
        EXPECT_EQ(st.wDay, c.day) << c.dt;
        EXPECT_EQ(st.wHour, c.hour) << c.dt;
        EXPECT_EQ(st.wMinute, c.minute) << c.dt;
        EXPECT_EQ(st.wSecond, c.second) << c.dt;
    }
}

TEST(COleDateTime, GettersReturnMinusOneWhenThereIsNothingToDecompose) {
    // A status other than valid, a value outside years 100 to 9999 once rounded, or a NaN or
    // infinite value leaves nothing to break down: both conversions return false and every getter
    // -1. The value 2958465.999999999 fails only because rounding to the second carries it into
    // year 10000.
    const COleDateTime values[] = {
        COleDateTime(38144.84375, COleDateTime::invalid),
        COleDateTime(38144.84375, COleDateTime::null),
        COleDateTime(38144.84375, static_cast<Status>(7)),
        COleDateTime(-657435.0, COleDateTime::valid),         // 31 Dec 99
        COleDateTime(2958466.0, COleDateTime::valid),         // 1 Jan 10000
        COleDateTime(2958465.999999999, COleDateTime::valid), // rounds into 10000
        COleDateTime(NAN, COleDateTime::valid),
        COleDateTime(INFINITY, COleDateTime::valid),
        COleDateTime(-1e300, COleDateTime::valid),
    };
    for (const COleDateTime& value : values) {
        SYSTEMTIME st;
        EXPECT_FALSE(value.GetAsSystemTime(st)) << value.m_dt;
        std::tm tm;
        EXPECT_FALSE(value.GetAsTm(tm)) << value.m_dt;
        EXPECT_EQ(value.GetYear(), -1);
        EXPECT_EQ(value.GetMonth(), -1);
        EXPECT_EQ(value.GetDay(), -1);
        EXPECT_EQ(value.GetHour(), -1);
        EXPECT_EQ(value.GetMinute(), -1);
        EXPECT_EQ(value.GetSecond(), -1);
    }
}

TEST(COleDateTime, ContinuousScaleConversions) {
    // DoubleFromDate keeps the whole day and turns a negative value's fraction around: -1.25 is
    // day -1 plus a quarter, so -1 + 0.25 gives -0.75, and -1.75 gives -0.25. Whole numbers and
    // non-negative values pass unchanged, and DateFromDouble inverts each case.
    EXPECT_EQ(COleDateTime::DoubleFromDate(-1.25), -0.75);
    EXPECT_EQ(COleDateTime::DateFromDouble(-0.75), -1.25);
    EXPECT_EQ(COleDateTime::DoubleFromDate(-1.75), -0.25);
    EXPECT_EQ(COleDateTime::DateFromDouble(-0.25), -1.75);
    EXPECT_EQ(COleDateTime::DoubleFromDate(38144.84375), 38144.84375);
    EXPECT_EQ(COleDateTime::DoubleFromDate(-2.0), -2.0);
    EXPECT_EQ(COleDateTime::DateFromDouble(-2.0), -2.0);
}

struct OrderCase {
    COleDateTime a, b;
    bool equal, less, greater;
};

TEST(COleDateTime, ComparisonTable) {
    const COleDateTime v = Make(2004, 6, 6, 20, 15, 0);
    const COleDateTime bad = Make(2004, 13, 1, 0, 0, 0);
    const COleDateTime null1(1.0, COleDateTime::null);
    const COleDateTime null2(2.0, COleDateTime::null);
    const COleDateTime odd(v.m_dt, static_cast<Status>(5));
    const COleDateTime sameDoubleInvalid(v.m_dt, COleDateTime::invalid);
    // Only two valid values are ordered; an invalid or unknown status makes ==, < and > all false,
    // even against itself, while two null values are equal whatever their doubles and a null never
    // equals a valid value. NaN under a valid status compares false everywhere. The rows before
    // day 0 order on the continuous scale: -1.25, 06:00, sorts before -1.75, 18:00 on the same
    // day.
    const OrderCase cases[] = {
        {v, v, true, false, false},
        {Make(2004, 6, 6, 20, 15, 0), Make(2004, 6, 6, 20, 15, 0), true, false, false},
        {v, Make(2004, 6, 6, 20, 15, 1), false, true, false},
        {Make(2004, 6, 6, 20, 15, 1), v, false, false, true},
        // Before day 0 the raw value runs backwards within a day.
        {COleDateTime(-1.25, COleDateTime::valid), COleDateTime(-1.75, COleDateTime::valid), false,
         true, false},
        {COleDateTime(-1.25, COleDateTime::valid), COleDateTime(0.0, COleDateTime::valid), false,
         true, false},
        {COleDateTime(-1.75, COleDateTime::valid), COleDateTime(-1.25, COleDateTime::valid), false,
         false, true},
        {v, bad, false, false, false},
        {bad, v, false, false, false},
        {bad, bad, false, false, false},
        {sameDoubleInvalid, sameDoubleInvalid, false, false, false},
        {v, sameDoubleInvalid, false, false, false},
        {null1, null2, true, false, false},
        {null1, v, false, false, false},
        {v, null1, false, false, false},
        {odd, odd, false, false, false},
        {COleDateTime(NAN, COleDateTime::valid), COleDateTime(NAN, COleDateTime::valid), false,
         false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const OrderCase& c = cases[i];
        EXPECT_EQ(c.a == c.b, c.equal) << "case " << i;
        // != is checked as the exact negation of ==, so the invalid rows are unequal yet not
        // ordered.
        EXPECT_EQ(c.a != c.b, !c.equal) << "case " << i;
        EXPECT_EQ(c.a < c.b, c.less) << "case " << i;
        EXPECT_EQ(c.a > c.b, c.greater) << "case " << i;
    }
}

TEST(COleDateTime, AddingASpanToAnInvalidValue) {
    COleDateTime value = Make(2004, 13, 1, 0, 0, 0);
    // m_dt is overwritten after the failed SetDateTime so the sum can be checked against a known
    // raw value.
    value.m_dt = 100.0;
    value += COleDateTimeSpan(1.5);
    EXPECT_EQ(value.m_dt, 101.5);
    EXPECT_EQ(value.GetStatus(), COleDateTime::invalid);

    // Unlike +=, which keeps the invalid status, the binary operator gives a valid result even
    // from an invalid or null operand.
    const COleDateTime sum = value + COleDateTimeSpan(1.0);
    EXPECT_EQ(sum.m_dt, 102.5);
    EXPECT_EQ(sum.GetStatus(), COleDateTime::valid);
    const COleDateTime fromNull = COleDateTime(3.0, COleDateTime::null) + COleDateTimeSpan(1.0);
    EXPECT_EQ(fromNull.GetStatus(), COleDateTime::valid);
}

TEST(COleDateTime, AddingASpanAcrossDayZeroUsesTheContinuousScale) {
    // 29 Dec 1899 06:00 plus 12 hours is 29 Dec 1899 18:00 (-1.75), not -0.75.
    COleDateTime value(-1.25, COleDateTime::valid);
    // On the continuous scale -1.25 is -0.75; adding 0.5 gives -0.25, which maps back to -1.75.
    value += COleDateTimeSpan(0.5);
    EXPECT_EQ(value.m_dt, -1.75);
    value += COleDateTimeSpan(0.25);
    // -0.25 + 0.25 reaches 0.0, midnight of day 0, and taking a quarter day off returns to -0.25,
    // that is -1.75.
    EXPECT_EQ(value.m_dt, 0.0);
    value += COleDateTimeSpan(-0.25);
    EXPECT_EQ(value.m_dt, -1.75);
}

// Two hours ahead, the expected 20:15 local value is the same for a fixed +02 zone and for central
// European summer time, so the conversion follows the zone's rule for that date.
TEST(COleDateTime, EpochSecondsInAZoneTwoHoursAhead) {
    test::ScopedEnvironment env;
    for (const char* zone : {"<+02>-2", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        env.Set("TZ", zone);
        const COleDateTime value = COleDateTime::FromEpochSeconds(1086545700);
        EXPECT_EQ(value.GetStatus(), COleDateTime::valid) << zone;
        EXPECT_EQ(Bits(value.m_dt), Bits(38144.84375)) << zone;
    }
}

// Under UTC0 second 0 is 1 Jan 1970, day 25569. Negative counts are rejected, 253402300799 is the
// last second accepted and the next is invalid; the far larger counts must fail rather than land
// back in the accepted years.
TEST(COleDateTime, EpochSecondsEdges) {
    test::ScopedEnvironment env;
    env.Set("TZ", "UTC0");
    EXPECT_EQ(COleDateTime::FromEpochSeconds(0).m_dt, 25569.0);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(0).GetStatus(), COleDateTime::valid);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(-1).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(INT64_MIN).GetStatus(), COleDateTime::invalid);
    // Far beyond year 9999 the break-down must not wrap back into range.
    EXPECT_EQ(COleDateTime::FromEpochSeconds(253402300800).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(2005041340800).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(INT64_MAX).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(253402300799).GetStatus(), COleDateTime::valid);
}

} // namespace
} // namespace kora

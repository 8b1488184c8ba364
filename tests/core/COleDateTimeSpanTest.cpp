/*
 * Checks that COleDateTimeSpan builds its day-fraction value from whole hours by multiplying the
 * hour count by a fixed factor rather than dividing by 24.0, and that its status follows the
 * magnitude of the span.
 */
#include "core/COleDateTimeSpan.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

namespace kora {
namespace {

// Compares doubles by bit pattern, so a last-bit difference fails even when both values print
// alike.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

TEST(COleDateTimeSpan, OneHourIsTheDoubleNearestToOneTwentyFourth) {
    EXPECT_EQ(Bits(COleDateTimeSpan::FromWholeHours(1).m_span), 0x3FA5555555555555u);
}

TEST(COleDateTimeSpan, HourOffsetsAreMultipliedNotDivided) {
    EXPECT_EQ(Bits(COleDateTimeSpan::FromWholeHours(5).m_span), Bits(0.20833333333333331));
    EXPECT_NE(Bits(COleDateTimeSpan::FromWholeHours(5).m_span), Bits(0.20833333333333334));
    // Where the two ways differ in the last bit, the multiplication is the one kept.
    for (int hours : {5, 7, 10, -5, -7, -10}) {
        const double span = COleDateTimeSpan::FromWholeHours(hours).m_span;
        EXPECT_EQ(Bits(span), Bits(hours * 0x1.5555555555555p-5)) << hours;
        EXPECT_NE(Bits(span), Bits(hours / 24.0)) << hours;
    }
    EXPECT_EQ(COleDateTimeSpan::FromWholeHours(0).m_span, 0.0);
    // Twenty-four hours comes out as exactly one day, so the rounded factor leaves no error at
    // that count.
    EXPECT_EQ(COleDateTimeSpan::FromWholeHours(24).m_span, 1.0);
}

TEST(COleDateTimeSpan, StatusFollowsTheAllowedRange) {
    // The bound is 3615897 days either way: half a day past it on the positive side, or a day past
    // it on the negative side, is invalid.
    EXPECT_EQ(COleDateTimeSpan(3615897.0).m_status, COleDateTimeSpan::valid);
    EXPECT_EQ(COleDateTimeSpan(-3615897.0).m_status, COleDateTimeSpan::valid);
    EXPECT_EQ(COleDateTimeSpan(3615897.5).m_status, COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(-3615898.0).m_status, COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan().m_span, 0.0);
    EXPECT_EQ(COleDateTimeSpan().m_status, COleDateTimeSpan::valid);
}

} // namespace
} // namespace kora

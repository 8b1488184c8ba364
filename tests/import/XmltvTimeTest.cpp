#include "core/guide/XmltvTime.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace kora::guide {
namespace {

// 2024-10-27 00:00:00 UTC, the day central Europe leaves summer time (at 01:00 UTC).
constexpr std::int64_t k20241027 = 1729987200;

TEST(XmltvTimeTest, ReadsEachPrecisionAndZone) {
    const struct {
        const char* text;
        std::int64_t utc;
    } cases[] = {
        {"20241027000000 +0000", k20241027},
        {"20241027000000", k20241027},              // no zone: UTC
        {"202410270000", k20241027},                // no seconds
        {"2024102700", k20241027},                  // hours only
        {"20241027", k20241027},                    // the date alone
        {"20241027023000 +0200", k20241027 + 1800}, // summer time, before the change
        {"20241027023000 +0100", k20241027 + 5400}, // winter time, the same wall clock again
        {"20241027023000+0100", k20241027 + 5400},  // no space before the offset
        {"20241027 +0100", k20241027 - 3600},       // a date with a zone
        {"202410270230 -0330", k20241027 + 9000 + 12600},
        {"20241027000000 UTC", k20241027},
        {"20241027000000 GMT", k20241027},
        {"20241027000000Z", k20241027},
        {"20241027000000 Z", k20241027},
        {"20241027235959 -0000", k20241027 + 86399},
        {"20241026233000 -0100", k20241027 + 1800}, // across midnight into the next day
        {"19700101000000 +0000", 0},
        {"19691231230000 +0000", -3600},
        {"20240229120000 +0000", 1709208000}, // a leap day
        {"20000229", 951782400},              // 2000 is a leap year
        {"99991231235959 +2359", 253402300799 - 86340},
    };
    for (const auto& c : cases) {
        const XmltvTime::Parsed parsed = XmltvTime::Parse(c.text);
        EXPECT_TRUE(parsed.Ok()) << c.text << ": " << parsed.error.English();
        EXPECT_EQ(parsed.utcSeconds, c.utc) << c.text;
    }
}

TEST(XmltvTimeTest, RefusesAnythingElseSayingWhy) {
    const struct {
        const char* text;
        const char* why; // a part of the error
    } cases[] = {
        {"", "does not begin with the date"},
        {"tomorrow", "does not begin with the date"},
        {" 20241027", "does not begin with the date"},
        {"2024102", "7 digits"},
        {"202410270", "9 digits"},
        {"2024102700000000", "16 digits"},
        {"20241327", "no month 13"},
        {"20240027", "no month 0"},
        {"20241000", "has no day 0"},
        {"20241032", "has no day 32"},
        {"20230229", "month 2 of 2023 has no day 29"},
        {"19000229", "month 2 of 1900 has no day 29"},
        {"2024102724", "no hour 24"},
        {"202410272360", "no minute 60"},
        {"20241027235960", "no second 60"},
        {"20241027000000 ", "a space ends it"},
        {"20241027000000  +0100", "the zone \" +0100\""},
        {"20241027000000 +01:00", "the zone \"+01:00\""},
        {"20241027000000 +100", "the zone \"+100\""},
        {"20241027000000 +01000", "the zone \"+01000\""},
        {"20241027000000 CET", "the zone \"CET\""},
        {"20241027000000 utc", "the zone \"utc\""},
        {"20241027000000 +2400", "the offset \"+2400\" is not a time of day"},
        {"20241027000000 +0160", "the offset \"+0160\" is not a time of day"},
        {"20241027000000 +0100 ", "the zone \"+0100 \""},
        {"20241027000000\t+0100", "the zone"},
        {"２０２４1027", "does not begin with the date"}, // full-width digits
    };
    for (const auto& c : cases) {
        const XmltvTime::Parsed parsed = XmltvTime::Parse(c.text);
        EXPECT_FALSE(parsed.Ok()) << c.text;
        EXPECT_NE(parsed.error.English().find(c.why), std::string::npos)
            << c.text << ": " << parsed.error.English();
        // The error names the text it could not read.
        EXPECT_TRUE(parsed.error.English().starts_with("\"")) << parsed.error.English();
        EXPECT_NE(parsed.error.English().find("is not an XMLTV time"), std::string::npos)
            << parsed.error.English();
    }
}

TEST(XmltvTimeTest, ErrorShowsALongOrControlTextCutAndEscaped) {
    const std::string longText = "2024102700000 " + std::string(200, 'x');
    const XmltvTime::Parsed parsed = XmltvTime::Parse(longText);
    EXPECT_LT(parsed.error.English().size(), 200u) << parsed.error.English();
    EXPECT_NE(parsed.error.English().find("...\""), std::string::npos) << parsed.error.English();

    const XmltvTime::Parsed bell = XmltvTime::Parse("2024\a");
    EXPECT_EQ(bell.error.English().find('\a'), std::string::npos) << bell.error.English();
}

// The same instant shows as the local time of the process's zone, summer or winter.
TEST(XmltvTimeTest, LocalTimeFollowsTheProcessZone) {
    test::ScopedEnvironment environment;
    environment.Set("TZ", "Europe/Berlin");
    const struct {
        std::int64_t utc;
        int day, hour, minute;
    } cases[] = {
        {k20241027 + 1800, 27, 2, 30}, // 00:30 UTC: still summer time (+0200)
        {k20241027 + 5400, 27, 2, 30}, // 01:30 UTC: winter time (+0100), 02:30 once more
        {k20241027 - 3600, 27, 1, 0},  // the midnight before in UTC is 01:00 local
        {k20241027 + 86400 + 82800, 29, 0, 0},
    };
    for (const auto& c : cases) {
        const COleDateTime local = XmltvTime::LocalTime(c.utc);
        ASSERT_EQ(local.GetStatus(), COleDateTime::valid) << c.utc;
        EXPECT_EQ(local.GetYear(), 2024);
        EXPECT_EQ(local.GetMonth(), 10);
        EXPECT_EQ(local.GetDay(), c.day) << c.utc;
        EXPECT_EQ(local.GetHour(), c.hour) << c.utc;
        EXPECT_EQ(local.GetMinute(), c.minute) << c.utc;
    }
    environment.Set("TZ", "UTC");
    EXPECT_EQ(XmltvTime::LocalTime(k20241027 + 1800).GetHour(), 0);
}

} // namespace
} // namespace kora::guide

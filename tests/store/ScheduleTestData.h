/*
 * Supplies one reference event, the bytes it is expected to take in the schedule file, and a
 * comparison that checks every field, so tests can hold reading and writing of an item against
 * fixed data.
 */
#pragma once

#include "core/CItem.h"

#include <bit>
#include <gtest/gtest.h>
#include <string>

namespace kora::test {

// The example event: Station 1 / News, 6 June 2004 20:15 to 21:00, 1101/28106, on.
inline std::unique_ptr<CItem> ExampleItem() {
    // The caller owns the returned item; fields not set here, such as the description, keep what
    // CItem's constructor gives them, and ExpectSameItem compares those too.
    auto item = std::make_unique<CItem>();
    item->m_strStation = "Station 1";
    item->m_strTitle = "News";
    item->m_dtStart = COleDateTime(38144.84375, COleDateTime::valid);
    item->m_dtEnd = COleDateTime(38144.875, COleDateTime::valid);
    item->m_nTransportStreamId = 1101;
    item->m_nServiceId = 28106;
    item->m_nStatus = EventStatus::on;
    return item;
}

// Its 65 bytes in the schedule file.
inline std::string ExampleBytes() {
    // The length is passed because the literal holds zero bytes, where construction from a plain C
    // string would stop; the literal is split into pieces so that an escape such as \x05 cannot
    // swallow a following hex-digit letter, as "\x05C" would.
    return std::string("\x01\x00"
                       "\xFF\xFF\x00\x00\x05\x00"
                       "CItem"
                       "\x09Station 1"
                       "\x04News"
                       "\x00"
                       "\x00\x00\x00\x00\x00\x00\x00\x00\x1B\xA0\xE2\x40"
                       "\x00\x00\x00\x00\x00\x00\x00\x00\x1C\xA0\xE2\x40"
                       "\x4D\x04\x00\x00"
                       "\xCA\x6D\x00\x00"
                       "\x01\x00\x00\x00",
                       65);
}

// Field by field, date-times bit for bit (a plain == would treat invalid values as
// never equal).
inline void ExpectSameItem(const CItem& actual, const CItem& expected) {
    EXPECT_EQ(actual.m_strStation, expected.m_strStation);
    EXPECT_EQ(actual.m_strTitle, expected.m_strTitle);
    EXPECT_EQ(actual.m_strDescription, expected.m_strDescription);
    EXPECT_EQ(actual.m_dtStart.m_status, expected.m_dtStart.m_status);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.m_dtStart.m_dt),
              std::bit_cast<std::uint64_t>(expected.m_dtStart.m_dt));
    EXPECT_EQ(actual.m_dtEnd.m_status, expected.m_dtEnd.m_status);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.m_dtEnd.m_dt),
              std::bit_cast<std::uint64_t>(expected.m_dtEnd.m_dt));
    EXPECT_EQ(actual.m_nTransportStreamId, expected.m_nTransportStreamId);
    EXPECT_EQ(actual.m_nServiceId, expected.m_nServiceId);
    EXPECT_EQ(actual.m_nStatus, expected.m_nStatus);
}

} // namespace kora::test

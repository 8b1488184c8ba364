/*
 * Tests CItem's defaults and the EventStatus encoding. A new record must have empty texts and
 * valid zero times. Each status must keep its fixed integer and text, and the integer is what
 * ScheduleWriter stores for the status.
 */
#include "core/CItem.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(CItem, NewRecordHasEmptyTextsAndDayZeroTimes) {
    const CItem item;
    EXPECT_TRUE(item.m_strStation.empty());
    EXPECT_TRUE(item.m_strTitle.empty());
    EXPECT_TRUE(item.m_strDescription.empty());
    EXPECT_EQ(item.m_dtStart.m_dt, 0.0);
    EXPECT_EQ(item.m_dtStart.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(item.m_dtEnd.m_dt, 0.0);
    EXPECT_EQ(item.m_dtEnd.GetStatus(), COleDateTime::valid);
}

TEST(EventStatus, ValuesAndTexts) {
    EXPECT_EQ(static_cast<int>(EventStatus::expired), 0);
    EXPECT_EQ(static_cast<int>(EventStatus::on), 1);
    EXPECT_EQ(static_cast<int>(EventStatus::off), 2);
    EXPECT_EQ(static_cast<int>(EventStatus::active), 3);
    EXPECT_EQ(EventStatusText(EventStatus::expired), "expired");
    EXPECT_EQ(EventStatusText(EventStatus::on), "on");
    EXPECT_EQ(EventStatusText(EventStatus::off), "off");
    EXPECT_EQ(EventStatusText(EventStatus::active), "active");
    // Values outside the four known ones, whether above or below, give an empty text instead of
    // failing.
    EXPECT_TRUE(EventStatusText(static_cast<EventStatus>(4)).empty());
    EXPECT_TRUE(EventStatusText(static_cast<EventStatus>(-1)).empty());
}

} // namespace
} // namespace kora

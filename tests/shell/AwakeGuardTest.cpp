// The awake guard keeps the events' moments and its answer between ticks. Whatever the
// schedule, the clock (set back too) or the time zone does, every answer must be the one
// a guard that keeps nothing gives at that moment.
#include "shell/reliability/AwakeGuard.h"

#include "core/CKoraSchedulerDoc.h"
#include "shell/reliability/PowerGuard.h"
#include "store/CSfxRecordingOptions.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/NoStorage.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <random>

#include <QDBusConnection>

namespace kora {
namespace {

// A schedule, the recording options and a power guard without a system bus, in the
// zone `TZ` (set by the test).
class AwakeGuardTest : public ::testing::Test {
protected:
    AwakeGuardTest() : options(profile, nullptr), doc(messages, storage, nullptr) {}

    test::ScopedEnvironment env;
    test::RecordingMessageSink messages;
    test::NoStorage storage;
    test::MemoryProfile profile;
    CSfxRecordingOptions options;
    CKoraSchedulerDoc doc;
    PowerGuard power{QDBusConnection(QStringLiteral("none"))};
};

TEST_F(AwakeGuardTest, KeptAnswersAreThoseOfAGuardThatKeepsNothing) {
    env.Set("TZ", "Europe/Berlin");
    AwakeGuard kept(doc, options, power, std::string());

    std::mt19937 random(1712);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // Around the spring clock change in Berlin (29 March 2026, 02:00 -> 03:00), so that
    // some times do not exist and the zone's answers matter.
    const std::int64_t base = 1774743600; // 29 March 2026 00:20 UTC
    const EventStatus states[] = {EventStatus::on, EventStatus::active, EventStatus::off,
                                  EventStatus::expired};
    const auto randomEvent = [&] {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station " + std::to_string(pick(0, 9));
        item->m_strTitle = "Title " + std::to_string(pick(0, 99));
        const std::int64_t start = base + pick(-40, 80) * 300;
        item->m_dtStart = COleDateTime::FromEpochSeconds(start);
        item->m_dtEnd = COleDateTime::FromEpochSeconds(start + pick(-2, 24) * 300);
        item->m_nStatus = states[pick(0, 3)];
        if (pick(0, 9) == 0) {
            item->m_dtStart.m_status = COleDateTime::invalid; // read from a damaged file
        }
        return item;
    };

    std::int64_t now = base;
    for (int step = 0; step < 3000; ++step) {
        switch (pick(0, 13)) {
        case 0:
            now -= pick(1, 7200); // the clock set back
            break;
        case 1:
            doc.AppendAsLoaded(randomEvent());
            break;
        case 2:
            if (!doc.Items().empty()) {
                doc.RemoveEvent(doc.Items()[pick(0, static_cast<int>(doc.Items().size()) - 1)]);
            }
            break;
        case 3: // a few states moved between two looks, by the clock or by hand
            for (int moves = doc.Items().empty() ? 0 : pick(1, 4); moves > 0; --moves) {
                const int at = pick(0, static_cast<int>(doc.Items().size()) - 1);
                if (pick(0, 1) == 0) {
                    doc.SetStatusAt(at, states[pick(0, 3)]);
                } else {
                    doc.SetStatus(doc.Items()[at], states[pick(0, 3)]);
                }
            }
            break;
        case 4: // another zone, noticed at the next minute at the latest
            env.Set("TZ", pick(0, 1) == 0 ? "Asia/Tokyo" : "Europe/Berlin");
            now += 60;
            break;
        case 6: // the same times, only their validity changed (same event, same place)
            if (!doc.Items().empty()) {
                const CItem* event = doc.Items()[pick(0, static_cast<int>(doc.Items().size()) - 1)];
                CItem changed = *event;
                changed.m_dtStart.m_status = changed.m_dtStart.m_status == COleDateTime::valid
                                                 ? COleDateTime::invalid
                                                 : COleDateTime::valid;
                doc.ReplaceEvent(event, changed);
            }
            break;
        case 5:
            options.m_nWakeLeadMinutes = pick(0, 10);
            options.m_nStartEarlyMinutes = pick(0, 5);
            options.m_nEndLateMinutes = pick(0, 5);
            break;
        default:
            now += pick(1, 120);
            if (now > base + 36000) {
                now = base - 14400; // back to before the events
            }
            break;
        }
        kept.Update(now);
        AwakeGuard fresh(doc, options, power, std::string());
        fresh.Update(now);
        ASSERT_EQ(kept.NextWakeup(), fresh.NextWakeup()) << "step " << step;
        ASSERT_EQ(kept.DueReason(), fresh.DueReason()) << "step " << step;
    }
}

// The kept answer holds only forwards: a clock set back before the moment it was found at
// looks again (here, back into a recording that had ended).
TEST_F(AwakeGuardTest, AClockSetBackLooksAgain) {
    env.Set("TZ", "UTC0");
    AwakeGuard guard(doc, options, power, std::string());
    const std::int64_t start = 1'100'000'000; // in the past: no alarm is ever armed
    auto item = std::make_unique<CItem>();
    item->m_strStation = "S";
    item->m_strTitle = "News";
    item->m_dtStart = COleDateTime::FromEpochSeconds(start);
    item->m_dtEnd = COleDateTime::FromEpochSeconds(start + 3600);
    item->m_nStatus = EventStatus::active;
    doc.AppendAsLoaded(std::move(item));
    const struct {
        std::int64_t now;
        bool due;
    } steps[] = {{start + 7200, false},
                 {start + 1800, true},
                 {start + 7200, false},
                 {start - 86400, false},
                 {start - 60, true}};
    for (const auto& step : steps) {
        guard.Update(step.now);
        EXPECT_EQ(guard.DueReason().has_value(), step.due) << step.now - start;
    }
    EXPECT_EQ(guard.NextWakeup(), 0) << "the last look found it due, nothing to wake for";
}

} // namespace
} // namespace kora

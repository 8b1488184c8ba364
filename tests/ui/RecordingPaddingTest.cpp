// The minutes a recording starts early and ends late, as the running scheduler takes them
// from its options: the clock's state moves, the times the machine is kept awake and
// woken, and the conflicts it finds; the events keep their own times throughout.
#include "shell/reliability/AwakeGuard.h"
#include "shell/reliability/PowerGuard.h"
#include "tests/ui/WindowsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

using test::WindowsFixture;

class RecordingPaddingTest : public WindowsFixture {
protected:
    RecordingPaddingTest() {
        profile.values[{"Settings", "StartEarlyMinutes"}] = 5;
        profile.values[{"Settings", "EndLateMinutes"}] = 10;
    }

    // Local "YYYY-MM-DD HH:MM:SS" (the tests run in UTC).
    static std::string Stamp(std::time_t t) {
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
        return text;
    }

    // In the past, so that an alarm the guard may arm can never wake anything.
    const std::time_t t0 = 1'100'000'000;
};

TEST_F(RecordingPaddingTest, TheClockRecordsFromFiveMinutesBeforeUntilTenAfter) {
    const std::time_t start = t0 + 600;
    const std::time_t end = t0 + 1200;
    Schedule({{"S", "News", start, end, EventStatus::on},
              {"S", "Ended four minutes ago", t0 - 600, t0 - 240, EventStatus::on}});
    Start();
    std::vector<ScheduleEngine::MissedEvent> missed;
    QObject::connect(engine.get(), &ScheduleEngine::eventsMissed,
                     [&missed](const auto& events) { missed = events; });
    const struct {
        std::time_t now;
        EventStatus news;
    } steps[] = {
        {start - 301, EventStatus::on},
        {start - 299, EventStatus::active},
        {end + 599, EventStatus::active},
        {end + 601, EventStatus::off},
    };
    for (const auto& step : steps) {
        TickAt(step.now);
        // Read before waiting: while the recorder is called the engine's own one-second
        // timer may tick again at the same made-up time (a slow, sanitised build) and move
        // the event on.
        EXPECT_EQ(Doc().Items()[0]->m_nStatus, step.news) << step.now - start;
        WaitForRecorder(); // far apart: each post is done before the next tick
        if (step.now == start - 301) {
            // Within its late minutes at the first tick: recorded, not missed.
            EXPECT_EQ(Doc().Items()[1]->m_nStatus, EventStatus::active);
        }
    }
    EXPECT_TRUE(missed.empty());
    EXPECT_FALSE(recorder.Calls().empty()) << "the recorder was driven";
    EXPECT_EQ(Doc().Items()[0]->m_dtStart, COleDateTime::FromEpochSeconds(start));
    EXPECT_EQ(Doc().Items()[0]->m_dtEnd, COleDateTime::FromEpochSeconds(end));
}

TEST_F(RecordingPaddingTest, TheMachineIsWokenAndKeptAwakeForThePaddedTimes) {
    const std::time_t start = t0 + 3600;
    const std::time_t end = t0 + 7200;
    Schedule({{"S", "News", start, end, EventStatus::on}});
    Start();
    PowerGuard power(QDBusConnection(QStringLiteral("none")));
    AwakeGuard awake(Doc(), engine->RecordingOptions(), power, std::string());
    const std::time_t lead = 180; // the default WakeLeadMinutes
    const struct {
        std::time_t now;
        bool due;
    } steps[] = {
        {t0, false},
        {start - 300 - lead - 1, false},
        {start - 300 - lead + 1, true},
        {end + 599, true},
        {end + 601, false},
    };
    for (const auto& step : steps) {
        awake.Update(step.now);
        EXPECT_EQ(awake.DueReason().has_value(), step.due) << step.now - start;
        if (step.now == t0) {
            EXPECT_EQ(awake.NextWakeup(), start - 300 - lead);
        }
    }
    // The options as they stand at each look.
    engine->RecordingOptions().m_nStartEarlyMinutes = 0;
    awake.Update(t0);
    EXPECT_EQ(awake.NextWakeup(), start - lead);
}

TEST_F(RecordingPaddingTest, BackToBackEventsConflictAndTheOverlapIsPadded) {
    const std::time_t first = t0 + 600;
    const std::time_t second = t0 + 1200;
    Schedule({{"S", "First", first, second, EventStatus::on},
              {"S", "Second", second, second + 600, EventStatus::on}});
    Start();
    ConflictWatch watch(Doc(), [this] { return engine->TimePadding(); });
    ASSERT_EQ(watch.Conflicts().size(), 1u);
    const QJsonObject conflict = QJsonDocument::fromJson(QByteArray::fromStdString(watch.Json()))
                                     .object()
                                     .value("conflicts")
                                     .toArray()
                                     .at(0)
                                     .toObject();
    EXPECT_EQ(conflict.value("first").toObject().value("end").toString().toStdString(),
              Stamp(second))
        << "the events keep their own times";
    EXPECT_EQ(conflict.value("from").toString().toStdString(), Stamp(second - 300));
    EXPECT_EQ(conflict.value("until").toString().toStdString(), Stamp(second + 600));

    // No padding, no conflict, at the next look.
    engine->RecordingOptions().m_nStartEarlyMinutes = 0;
    engine->RecordingOptions().m_nEndLateMinutes = 0;
    watch.OnUpdate();
    EXPECT_TRUE(watch.Conflicts().empty());
}

} // namespace
} // namespace kora

// The engine's rules as a table, in memory: a schedule, the clock's steps (set back too) and
// the recorder's failures in; the recorder's calls, the states and the missed events out.
// The clock is the test's, the recorder is in memory and its pauses pass at once, so no
// row waits for the wall clock. The whole-process tests show the same over the real bus.
#include "shell/engine/ScheduleEngine.h"
#include "tests/support/CountingChime.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRecorderBus.h"
#include "tests/support/InstantPauses.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/NoStorage.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kora {
namespace {

using Reason = ScheduleEngine::MissedReason;

using test::InstantPauses;

// Every time in the table is an offset in seconds from this instant, and the test turns offsets
// into the fake clock's milliseconds as (t0 + offset) * 1000, so a tick at -3600 sets the clock an
// hour before t0.
constexpr std::int64_t t0 = 1'900'000'000;

// One scheduled event of a row; its station becomes "Station " plus the title, and tsid and sid go
// into the item's transport stream and service ids, which show up in the recorder's call strings,
// as "19 1 2" for tsid 1 and sid 2.
struct Event {
    const char* title;
    std::int64_t start; // seconds after t0
    std::int64_t end;
    std::int32_t tsid;
    std::int32_t sid;
};

// A row gives the inputs (events, ticks, failing calls) and the expected outputs, in the order of
// the brace initializers below; rows that omit the trailing fields expect no missed events and
// zero failures.
struct Row {
    const char* name;
    std::vector<Event> events;                   // all on at first
    std::vector<std::int64_t> at;                // the ticks, seconds after t0, in their order
    // Keys match the number that leads a recorder call string, so {19, "No such channel"} makes
    // the call "19 1 2" fail and should raise postFailed once.
    std::map<std::int32_t, std::string> failing; // dispid -> the recorder's message
    std::vector<std::string> calls;
    // One state per event, in the document's order once the last tick has settled.
    std::vector<EventStatus> states;
    std::vector<std::pair<std::string, Reason>> missed;
    int failures = 0; // postFailed signals
};

// GoogleTest uses this overload to print a parameter, so a failing row is reported by its name.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class EngineTableTest : public ::testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }

    // Lets the recorder calls in progress end and their results arrive.
    static bool Settle(const ScheduleEngine& engine) {
        // Polls in 10 ms slices of the event loop for at most 10 s; a false result stops the row
        // through ASSERT_TRUE and does not hang it.
        QElapsedTimer waited;
        waited.start();
        while (engine.IsRecorderBusy() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return !engine.IsRecorderBusy();
    }
};

TEST_P(EngineTableTest, Row) {
    const Row& row = GetParam();
    test::ScopedEnvironment env;
    env.Set("TZ", "UTC0");
    test::RecordingMessageSink messages;
    test::FakeClock clock;
    test::CountingChime chime;
    test::NoStorage storage;
    test::MemoryProfile profile;
    test::FakeRecorderBus recorder;
    recorder.failures = row.failing;
    InstantPauses pauses;
    // No reader factory is given, since rows load their events directly and never import a file.
    ScheduleEngine engine(
        {messages, clock, chime, storage, profile, nullptr, recorder, nullptr, &pauses});
    CItemArray items;
    for (const Event& event : row.events) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = std::string("Station ") + event.title;
        item->m_strTitle = event.title;
        item->m_dtStart = COleDateTime::FromEpochSeconds(t0 + event.start);
        item->m_dtEnd = COleDateTime::FromEpochSeconds(t0 + event.end);
        item->m_nTransportStreamId = event.tsid;
        item->m_nServiceId = event.sid;
        item->m_nStatus = EventStatus::on;
        items.push_back(std::move(item));
    }
    // SetEvents replaces the whole list, so the document holds exactly the row's events, in the
    // row's order, before the first update.
    engine.Document().SetEvents(std::move(items));
    std::vector<std::pair<std::string, Reason>> missed;
    // Each signal may carry several events; flattening them keeps the order in which the engine
    // reported them, which the comparison with row.missed depends on.
    QObject::connect(&engine, &ScheduleEngine::eventsMissed,
                     [&missed](const std::vector<ScheduleEngine::MissedEvent>& events) {
                         for (const auto& event : events) {
                             missed.emplace_back(event.event.m_strTitle, event.reason);
                         }
                     });
    int failures = 0;
    QObject::connect(&engine, &ScheduleEngine::postFailed, [&failures] { ++failures; });
    // The first update sees the time of the first tick. In "OverBeforeTheFirstTick" the clock
    // starts at t0+30, after A ended at 20, so A is reported missed with beforeStart and the
    // recorder is never called.
    clock.now = (t0 + row.at.front()) * 1000;
    engine.FirstUpdate({});
    ASSERT_TRUE(Settle(engine));
    // The first entry of row.at is ticked again after FirstUpdate, and later entries may move the
    // clock backwards; each tick waits for the recorder before the next one.
    for (const std::int64_t at : row.at) {
        clock.now = (t0 + at) * 1000;
        engine.Tick();
        ASSERT_TRUE(Settle(engine)) << "at " << at;
    }
    EXPECT_EQ(recorder.Calls(), row.calls);
    std::vector<EventStatus> states;
    for (const CItem* item : engine.Document().Items()) {
        states.push_back(item->m_nStatus);
    }
    EXPECT_EQ(states, row.states);
    EXPECT_EQ(missed, row.missed);
    EXPECT_EQ(failures, row.failures);
    engine.Shutdown();
}

using S = EventStatus;

// The name lambda makes each row's name its test name, so names must stay unique and valid
// identifiers. In "PostedAtItsStartAndStoppedAtItsEnd" ticks at 0, 11, 21 and 22 around A's 10-20
// produce the four calls and leave A expired.
INSTANTIATE_TEST_SUITE_P(
    Rules, EngineTableTest,
    ::testing::Values(Row{"PostedAtItsStartAndStoppedAtItsEnd",
                          {{"A", 10, 20, 1, 2}},
                          {0, 11, 21, 22},
                          {},
                          {"19 1 2", "14", "9 -1", "9 0"},
                          {S::expired},
                          {}},
                      Row{"AClockSetBackMovesNoStateBack",
                          {{"A", 10, 20, 1, 2}},
                          {0, 11, 5, -3600, 21},
                          {},
                          {"19 1 2", "14", "9 -1", "9 0"},
                          {S::off},
                          {}},
                      Row{"AClockSetBackBeforeTheFirstTickStartsNothing",
                          {{"A", 10, 20, 1, 2}},
                          {0, -86400, 9},
                          {},
                          {},
                          {S::on},
                          {}},
                      Row{"AFailedTuneIsToldAndTheRecordingStillStopped",
                          {{"A", 10, 20, 1, 2}},
                          {0, 11, 21},
                          {{19, "No such channel"}},
                          {"19 1 2", "9 0"},
                          {S::off},
                          {},
                          1},
                      Row{"OverBeforeTheFirstTick",
                          {{"A", 10, 20, 1, 2}},
                          {30},
                          {},
                          {},
                          {S::expired},
                          {{"A", Reason::beforeStart}}},
                      Row{"WithinAGapOfTheTicks",
                          {{"A", 100, 200, 1, 2}},
                          {0, 600},
                          {},
                          {},
                          {S::expired},
                          {{"A", Reason::heldUp}}},
                      Row{"OfTwoAtOnceTheLastIsRecordedThenTheOther",
                          {{"A", 10, 30, 1, 2}, {"B", 10, 20, 3, 4}},
                          {0, 11, 21, 31},
                          {},
                          {"19 3 4", "14", "9 -1", "19 1 2", "14", "9 -1", "9 0"},
                          {S::off, S::expired},
                          {}},
                      // Every refresh posts the event being recorded again (here when A
                      // turns off).
                      Row{"OutrankedUntilItsEnd",
                          {{"A", 10, 20, 1, 2}, {"B", 10, 30, 3, 4}},
                          {0, 11, 21, 31},
                          {},
                          {"19 3 4", "14", "9 -1", "19 3 4", "14", "9 -1", "9 0"},
                          {S::expired, S::off},
                          {{"A", Reason::outranked}}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kora

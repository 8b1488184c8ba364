/*
 * Drives SchedulerTick::OnTimer against a real CKoraSchedulerDoc whose messages, storage, view and
 * chime are test doubles, and checks the event states it moves. An on event becomes active once
 * the clock is strictly between its start and end; past the end, active becomes off and on or off
 * becomes expired. Each call passes the timer id, the document and the clock explicitly,
 * optionally with a Padding and a vector that collects transitions, so tests can step time
 * forward, back or onto invalid values. A tick that moves any state marks the document modified
 * and refreshes the view once. The same fixture checks the hourly chime, and random walks compare
 * the tick with a plain pass written in the test.
 */
#include "core/SchedulerTick.h"

#include "core/CKoraSchedulerDoc.h"
#include "tests/support/CountingChime.h"
#include "tests/support/NoStorage.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <random>

namespace kora {
namespace {

// The date is fixed and only the time of day varies, with day 7 for the following day, so midnight
// crossings in the cases are explicit.
COleDateTime At(int hour, int minute, int second, int day = 6) {
    COleDateTime value;
    value.SetDateTime(2004, 6, day, hour, minute, second);
    return value;
}

class SchedulerTickTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so messages and storage exist before doc takes them,
    // and chime exists before tick. AddView runs in the body after view is built, so every refresh
    // the document triggers is counted in view.updates.
    SchedulerTickTest() : doc(messages, storage, nullptr), tick(chime) { doc.AddView(&view); }

    // Adds the event with AppendAsLoaded and returns a reference to the stored item. Tests read
    // its state after each tick through this reference, and use it only until the next SetEvents
    // empties the list.
    const CItem& AddEvent(EventStatus status, const COleDateTime& start, const COleDateTime& end) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station 1";
        item->m_dtStart = start;
        item->m_dtEnd = end;
        item->m_nStatus = status;
        doc.AppendAsLoaded(std::move(item));
        return *doc.Items().back();
    }

    test::RecordingMessageSink messages;
    test::NoStorage storage;
    CKoraSchedulerDoc doc;
    test::RecordingView view;
    test::CountingChime chime;
    // The tick keeps the last chimed hour between calls, so one tick object carries that memory
    // through a whole test.
    SchedulerTick tick;
};

// Start 20:15:00, end 21:00:00. At the start second the event stays on because the comparison is
// strict, and one second later it is active. At the end second it stays active. At 21:00:01 it
// goes off, and the next tick moves off to expired, so three moves give three view refreshes.
TEST_F(SchedulerTickTest, AWholeEventLife) {
    const CItem& item = AddEvent(EventStatus::on, At(20, 15, 0), At(21, 0, 0));
    const struct {
        COleDateTime now;
        EventStatus state;
        int updates;
    } steps[] = {
        {At(20, 14, 59), EventStatus::on, 0},    {At(20, 15, 0), EventStatus::on, 0},
        {At(20, 15, 1), EventStatus::active, 1}, {At(20, 40, 0), EventStatus::active, 1},
        {At(21, 0, 0), EventStatus::active, 1},  {At(21, 0, 1), EventStatus::off, 2},
        {At(21, 0, 2), EventStatus::expired, 3}, {At(22, 0, 0), EventStatus::expired, 3},
    };
    int modifiedSettings = 0;
    for (const auto& step : steps) {
        // Clearing the flag before each tick makes IsModified report only that tick; across the
        // eight steps exactly three ticks set it.
        doc.SetModifiedFlag(false);
        // Timer id 1 is the one the tick acts on, and the return value says whether any state
        // moved.
        const bool changed = tick.OnTimer(1, doc, step.now);
        modifiedSettings += doc.IsModified() ? 1 : 0;
        EXPECT_EQ(changed, doc.IsModified());
        EXPECT_EQ(item.m_nStatus, step.state)
            << step.now.GetHour() << ":" << step.now.GetMinute() << ":" << step.now.GetSecond();
        EXPECT_EQ(view.updates, step.updates);
    }
    EXPECT_EQ(modifiedSettings, 3);
}

// Each case gives one state before a single tick and the state after it. An event switched off by
// hand stays off up to and including its end, then expires. With the end before the start, the
// event never starts and expires once the clock passes the end, even between the two. Expired is
// final, and an active event before its start is left alone. Invalid or null event times, or an
// invalid clock, move nothing on that side. An unknown state still expires past its end but never
// starts.
TEST_F(SchedulerTickTest, StateRules) {
    // Keeps the stored value of 20:00 but marks it invalid, so these cases show that the status is
    // tested and not the number.
    const COleDateTime invalid(At(20, 0, 0).m_dt, COleDateTime::invalid);
    const struct {
        const char* what;
        EventStatus state;
        COleDateTime start, end, now;
        EventStatus expected;
    } cases[] = {
        {"start and end passed while closed", EventStatus::on, At(18, 0, 0), At(19, 0, 0),
         At(20, 0, 0), EventStatus::expired},
        {"loaded between start and end", EventStatus::on, At(19, 0, 0), At(21, 0, 0), At(20, 0, 0),
         EventStatus::active},
        {"switched off by hand, before its end", EventStatus::off, At(20, 15, 0), At(21, 0, 0),
         At(20, 30, 0), EventStatus::off},
        {"switched off by hand, at its end", EventStatus::off, At(20, 15, 0), At(21, 0, 0),
         At(21, 0, 0), EventStatus::off},
        {"switched off by hand, after its end", EventStatus::off, At(20, 15, 0), At(21, 0, 0),
         At(21, 0, 1), EventStatus::expired},
        {"end before start, before the end", EventStatus::on, At(20, 0, 0), At(19, 0, 0),
         At(19, 0, 0), EventStatus::on},
        {"end before start, after the end", EventStatus::on, At(20, 0, 0), At(19, 0, 0),
         At(19, 0, 1), EventStatus::expired},
        {"end before start, before both", EventStatus::on, At(20, 0, 0), At(19, 0, 0),
         At(18, 30, 0), EventStatus::on},
        {"end before start, between them", EventStatus::on, At(20, 0, 0), At(19, 0, 0),
         At(19, 30, 0), EventStatus::expired},
        {"expired stays expired", EventStatus::expired, At(19, 0, 0), At(21, 0, 0), At(20, 0, 0),
         EventStatus::expired},
        {"active before its start stays", EventStatus::active, At(21, 0, 0), At(22, 0, 0),
         At(20, 0, 0), EventStatus::active},
        {"invalid start never starts", EventStatus::on, invalid, At(21, 0, 0), At(20, 0, 0),
         EventStatus::on},
        {"invalid end never ends", EventStatus::active, At(19, 0, 0), invalid, At(23, 0, 0),
         EventStatus::active},
        {"null end never ends", EventStatus::on, At(19, 0, 0),
         COleDateTime(At(19, 30, 0).m_dt, COleDateTime::null), At(23, 0, 0), EventStatus::on},
        {"an unknown state ends", static_cast<EventStatus>(7), At(19, 0, 0), At(20, 0, 0),
         At(21, 0, 0), EventStatus::expired},
        {"an unknown state does not start", static_cast<EventStatus>(7), At(19, 0, 0), At(21, 0, 0),
         At(20, 0, 0), static_cast<EventStatus>(7)},
        {"invalid now moves nothing", EventStatus::on, At(18, 0, 0), At(19, 0, 0), invalid,
         EventStatus::on},
    };
    for (const auto& c : cases) {
        // Emptying the document before each case leaves one event in it, so the modified flag and
        // the new view updates belong to that case alone.
        doc.SetEvents({});
        const CItem& item = AddEvent(c.state, c.start, c.end);
        doc.SetModifiedFlag(false);
        const int updatesBefore = view.updates;
        const bool changed = tick.OnTimer(1, doc, c.now);
        EXPECT_EQ(item.m_nStatus, c.expected) << c.what;
        EXPECT_EQ(changed, c.state != c.expected) << c.what;
        EXPECT_EQ(doc.IsModified(), changed) << c.what;
        // The change is measured from the count before the tick, because view.updates keeps rising
        // from case to case.
        EXPECT_EQ(view.updates - updatesBefore, changed ? 1 : 0) << c.what;
    }
}

// The tick compares stored values without COleDateTime's operators; around day 0, where
// the stored value and the continuous scale part ways, it must still agree with them,
// whether the clock is past day 1 or not.
TEST_F(SchedulerTickTest, AgreesWithTheDateComparisonsAroundDayZero) {
    // Negative stored values count days down but times up; the file's comments put -0.8 at 19:12
    // and -0.9 at 21:36 on day 0. Ordering such values by the raw number therefore differs from
    // ordering by time, and 38144.5 gives an ordinary day to compare against.
    const double values[] = {-2.75, -1.5, -1.0, -0.75, -0.25, 0.0, 0.25, 0.75, 1.0, 1.25, 38144.5};
    for (const EventStatus state : {EventStatus::on, EventStatus::off, EventStatus::active}) {
        for (const double start : values) {
            for (const double end : values) {
                for (const double now : values) {
                    const COleDateTime s(start, COleDateTime::valid);
                    const COleDateTime e(end, COleDateTime::valid);
                    const COleDateTime n(now, COleDateTime::valid);
                    // The expected state is built with COleDateTime's own operators. Past the end,
                    // active goes off while on and off expire; only an event still on becomes
                    // active, and only while strictly between start and end.
                    EventStatus expected = state;
                    if (e < n) {
                        expected =
                            state == EventStatus::active ? EventStatus::off : EventStatus::expired;
                    }
                    if (expected == EventStatus::on && s < n && n < e) {
                        expected = EventStatus::active;
                    }
                    doc.SetEvents({});
                    const CItem& item = AddEvent(state, s, e);
                    tick.OnTimer(1, doc, n);
                    EXPECT_EQ(item.m_nStatus, expected)
                        << "start " << start << ", end " << end << ", now " << now;
                }
            }
        }
    }
}

// Padding moves the state rules by whole minutes around the event's own times, which stay
// as they are; no padding is the rules above, and the lines may cross midnight or day 1.
TEST_F(SchedulerTickTest, PaddingWidensTheStateRules) {
    // With 360 minutes of late padding, the end at 21:36 on day 0 moves its line to 03:36 on day
    // 1, after the clock's 02:24, so the last case stays active. Adding 0.25 to the raw -0.9 would
    // give -0.65, below the clock's 1.1, and the event would end.
    const COleDateTime dayZeroStart(-0.8, COleDateTime::valid); // 30 Dec 1899 19:12
    const COleDateTime dayZeroEnd(-0.9, COleDateTime::valid);   // 30 Dec 1899 21:36
    const COleDateTime dayOne(1.1, COleDateTime::valid);        // 31 Dec 1899 02:24
    // With 5 minutes early, the start line moves from 20:15:00 to 20:10:00, so 20:09:59 stays on
    // and 20:10:01 is active. With 10 minutes late, the end line moves to 21:10:00, so 21:10:00 is
    // still active and 21:10:01 goes off. An on event seen at 21:05, after its end but inside the
    // padding, starts instead of expiring.
    const struct {
        const char* what;
        int early, late; // minutes
        EventStatus state;
        COleDateTime start, end, now;
        EventStatus expected;
    } cases[] = {
        {"none: on just before the start", 0, 0, EventStatus::on, At(20, 15, 0), At(21, 0, 0),
         At(20, 14, 59), EventStatus::on},
        {"none: off just after the end", 0, 0, EventStatus::active, At(20, 15, 0), At(21, 0, 0),
         At(21, 0, 1), EventStatus::off},
        {"early: on until its padded start", 5, 0, EventStatus::on, At(20, 15, 0), At(21, 0, 0),
         At(20, 9, 59), EventStatus::on},
        {"early: active just after its padded start", 5, 0, EventStatus::on, At(20, 15, 0),
         At(21, 0, 0), At(20, 10, 1), EventStatus::active},
        {"late: still active after the end", 0, 10, EventStatus::active, At(20, 15, 0),
         At(21, 0, 0), At(21, 10, 0), EventStatus::active},
        {"late: off just after its padded end", 0, 10, EventStatus::active, At(20, 15, 0),
         At(21, 0, 0), At(21, 10, 1), EventStatus::off},
        {"late: loaded after the end, starts", 0, 10, EventStatus::on, At(20, 15, 0), At(21, 0, 0),
         At(21, 5, 0), EventStatus::active},
        {"late: loaded after the padded end, expires", 0, 10, EventStatus::on, At(20, 15, 0),
         At(21, 0, 0), At(21, 10, 1), EventStatus::expired},
        {"late: off by hand stays off until the padded end", 5, 10, EventStatus::off, At(20, 15, 0),
         At(21, 0, 0), At(21, 5, 0), EventStatus::off},
        {"early across midnight: active the day before", 5, 0, EventStatus::on, At(0, 2, 0, 7),
         At(1, 0, 0, 7), At(23, 57, 1), EventStatus::active},
        {"early across midnight: not before its padded start", 5, 0, EventStatus::on,
         At(0, 2, 0, 7), At(1, 0, 0, 7), At(23, 56, 59), EventStatus::on},
        {"late across midnight: active the next day", 0, 5, EventStatus::active, At(23, 0, 0),
         At(23, 58, 0), At(0, 2, 59, 7), EventStatus::active},
        {"late across midnight: off after its padded end", 0, 5, EventStatus::active, At(23, 0, 0),
         At(23, 58, 0), At(0, 3, 1, 7), EventStatus::off},
        // The end line falls before day 1, where stored and continuous values part ways.
        {"late before day 1", 0, 360, EventStatus::active, dayZeroStart, dayZeroEnd, dayOne,
         EventStatus::active},
    };
    for (const auto& c : cases) {
        doc.SetEvents({});
        const CItem& item = AddEvent(c.state, c.start, c.end);
        // The times are copied before the tick so the checks can show that padding changes only
        // the comparison, never the stored start and end.
        const COleDateTime start = item.m_dtStart;
        const COleDateTime end = item.m_dtEnd;
        // Padding takes seconds, early start first and late end second, so the minutes in the
        // table are multiplied by 60.
        const bool changed = tick.OnTimer(1, doc, c.now, Padding{c.early * 60, c.late * 60});
        EXPECT_EQ(item.m_nStatus, c.expected) << c.what;
        EXPECT_EQ(changed, c.state != c.expected) << c.what;
        EXPECT_EQ(item.m_dtStart.m_dt, start.m_dt) << c.what << ": the event keeps its times";
        EXPECT_EQ(item.m_dtEnd.m_dt, end.m_dt) << c.what;
    }
}

// At 20:00 the first event is between its times and starts, the second is active past its end and
// goes off, the third is off past its end and expires, and the fourth has not started. That is
// three moves for one view refresh.
TEST_F(SchedulerTickTest, OneRefreshForManyChangesAndAllEventsInOrder) {
    AddEvent(EventStatus::on, At(19, 0, 0), At(21, 0, 0));
    AddEvent(EventStatus::active, At(18, 0, 0), At(19, 0, 0));
    AddEvent(EventStatus::off, At(18, 0, 0), At(19, 0, 0));
    AddEvent(EventStatus::on, At(21, 0, 0), At(22, 0, 0));
    std::vector<SchedulerTick::Transition> moves;
    // {} means no padding. Passing &moves asks for each transition with the event pointer and its
    // old and new state.
    tick.OnTimer(1, doc, At(20, 0, 0), {}, &moves);
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(doc.Items()[0]->m_nStatus, EventStatus::active);
    EXPECT_EQ(doc.Items()[1]->m_nStatus, EventStatus::off);
    EXPECT_EQ(doc.Items()[2]->m_nStatus, EventStatus::expired);
    EXPECT_EQ(doc.Items()[3]->m_nStatus, EventStatus::on);
    // The moves, as the tick reports them, in document order.
    ASSERT_EQ(moves.size(), 3u);
    const struct {
        std::size_t index;
        EventStatus from, to;
    } expected[] = {{0, EventStatus::on, EventStatus::active},
                    {1, EventStatus::active, EventStatus::off},
                    {2, EventStatus::off, EventStatus::expired}};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].event, doc.Items()[expected[i].index]);
        EXPECT_EQ(moves[i].from, expected[i].from);
        EXPECT_EQ(moves[i].to, expected[i].to);
    }
    moves.clear();
    // The second event is now off and past its end, so it expires on the next tick; off lasts
    // exactly one tick.
    tick.OnTimer(1, doc, At(20, 0, 1), {}, &moves); // off for one tick, then expired
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].event, doc.Items()[1]);
    EXPECT_EQ(moves[0].to, EventStatus::expired);
    moves.clear();
    tick.OnTimer(1, doc, At(20, 0, 2), {}, &moves);
    EXPECT_TRUE(moves.empty()) << "a tick that moves nothing reports nothing";
}

// Timer ids 2 and 0 return false and leave states, view and chime alone, even though the first
// event is due to start at 20:00.
TEST_F(SchedulerTickTest, OtherTimersChangeNothing) {
    AddEvent(EventStatus::on, At(19, 0, 0), At(21, 0, 0));
    EXPECT_FALSE(tick.OnTimer(2, doc, At(20, 0, 0)));
    EXPECT_FALSE(tick.OnTimer(0, doc, At(20, 0, 0)));
    EXPECT_EQ(doc.Items()[0]->m_nStatus, EventStatus::on);
    EXPECT_EQ(view.updates, 0);
    EXPECT_EQ(chime.plays, 0);
}

// The state is written and the modified flag set before the view refresh, so when the refresh
// throws, the move stays in place and the document still reports modified.
TEST_F(SchedulerTickTest, AFailingRefreshKeepsTheChangesMarked) {
    AddEvent(EventStatus::on, At(19, 0, 0), At(21, 0, 0));
    view.failWith = "the recorder failed";
    EXPECT_THROW(tick.OnTimer(1, doc, At(20, 0, 0)), std::runtime_error);
    EXPECT_EQ(doc.Items()[0]->m_nStatus, EventStatus::active);
    EXPECT_TRUE(doc.IsModified());
}

// The chime plays at most once per hour, and only while the clock is in minute 0; LastChimedHour
// records the hour that played. An invalid clock neither chimes nor clears the hour. Hour 0 on the
// next day chimes although it is below 12, so a different hour is enough to chime again.
TEST_F(SchedulerTickTest, HourlyChime) {
    const struct {
        COleDateTime now;
        int plays;
        int lastHour;
    } steps[] = {
        {At(10, 0, 30), 1, 10}, // starting in minute 0 chimes at once
        {At(10, 0, 31), 1, 10}, // once per minute 0
        {At(10, 1, 0), 1, 10},  {At(10, 59, 59), 1, 10},
        {At(11, 0, 0), 2, 11},  {At(11, 0, 59), 2, 11},
        {At(12, 0, 5), 3, 12},  {COleDateTime(At(13, 0, 0).m_dt, COleDateTime::invalid), 3, 12},
        {At(0, 0, 0, 7), 4, 0},
    };
    for (const auto& step : steps) {
        tick.OnTimer(1, doc, step.now);
        EXPECT_EQ(chime.plays, step.plays);
        EXPECT_EQ(tick.LastChimedHour(), step.lastHour);
    }
}

// Starting at 10:01 leaves LastChimedHour at -1, for no hour yet, and the first chime waits for
// minute 0 of the next hour, here 11:00:03.
TEST_F(SchedulerTickTest, StartingAfterMinuteZeroWaitsForTheNextHour) {
    tick.OnTimer(1, doc, At(10, 1, 0));
    EXPECT_EQ(chime.plays, 0);
    EXPECT_EQ(tick.LastChimedHour(), -1);
    tick.OnTimer(1, doc, At(11, 0, 3));
    EXPECT_EQ(chime.plays, 1);
}

// Under this TZ rule, local time one hour after the first 02:00 is again 02:00, as GetHour
// confirms. The same local hour must not chime twice. Two hours after the first reading the local
// time is 03:00, and the chime plays again.
TEST_F(SchedulerTickTest, TheRepeatedHourAtTheEndOfSummerTimeDoesNotChimeAgain) {
    test::ScopedEnvironment env;
    env.Set("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // 31 October 2004: 02:00 CEST is 00:00 UTC; 02:00 CET, an hour later, repeats it.
    const std::int64_t firstTwoOClock = 1099180800;
    tick.OnTimer(1, doc, COleDateTime::FromEpochSeconds(firstTwoOClock));
    EXPECT_EQ(chime.plays, 1);
    EXPECT_EQ(COleDateTime::FromEpochSeconds(firstTwoOClock + 3600).GetHour(), 2);
    tick.OnTimer(1, doc, COleDateTime::FromEpochSeconds(firstTwoOClock + 3600));
    EXPECT_EQ(chime.plays, 1);
    tick.OnTimer(1, doc, COleDateTime::FromEpochSeconds(firstTwoOClock + 7200));
    EXPECT_EQ(chime.plays, 2);
}

// The tick skips its pass while no rule can fire. Over many random schedules and clock
// steps (backwards too, onto event times exactly, invalid clocks, padding that changes,
// changes of the schedule in between) it must move every state exactly as a plain pass
// over all events on the continuous scale does.
TEST_F(SchedulerTickTest, SkippingAgreesWithThePlainPassOverRandomSchedules) {
    // A fixed seed makes every failure repeat with the same schedule and step numbers shown in the
    // message.
    std::mt19937 random(20261217);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const double base = 38144.0; // 6 June 2004
    // Seven of ten picks fall within 40 whole hours of base. One is near day 0, in quarter days
    // from -2.0 to 2.0, one is invalid and one is null.
    const auto randomTime = [&]() {
        switch (pick(0, 9)) {
        case 0:
            return COleDateTime(-2.0 + pick(0, 16) * 0.25, COleDateTime::valid); // near day 0
        case 1:
            return COleDateTime(base, COleDateTime::invalid);
        case 2:
            return COleDateTime(base, COleDateTime::null);
        default:
            return COleDateTime(base + pick(-40, 40) / 24.0, COleDateTime::valid);
        }
    };
    // on is listed twice so it is drawn twice as often as the others; 7 is outside the named
    // states.
    const EventStatus states[] = {EventStatus::on,      EventStatus::on,
                                  EventStatus::active,  EventStatus::off,
                                  EventStatus::expired, static_cast<EventStatus>(7)};
    const auto randomEvent = [&]() {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station " + std::to_string(pick(0, 1000000));
        item->m_dtStart = randomTime();
        // One event in six gets an end equal to its start.
        item->m_dtEnd = pick(0, 5) == 0 ? item->m_dtStart : randomTime(); // equal times too
        item->m_nStatus = states[pick(0, 5)];
        return item;
    };
    // The rules as plain comparisons of every event with the lines.
    const auto plainPass = [](std::vector<EventStatus>& expected, const ScheduleItems& items,
                              const COleDateTime& now, const Padding& padding) {
        if (now.m_status != COleDateTime::valid) {
            return;
        }
        // DoubleFromDate puts stored values on the continuous scale, so plain < orders them
        // correctly around day 0 as well.
        const double current = COleDateTime::DoubleFromDate(now.m_dt);
        // The scale counts in days, so padding seconds are divided by 86400; for example, 5
        // minutes early adds 300/86400, about 0.00347.
        const double startLine = current + static_cast<double>(padding.startEarlySeconds) / 86400.0;
        const double endLine = current - static_cast<double>(padding.endLateSeconds) / 86400.0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const CItem& item = *items[i];
            const bool endValid = item.m_dtEnd.m_status == COleDateTime::valid;
            const bool startValid = item.m_dtStart.m_status == COleDateTime::valid;
            const double end = COleDateTime::DoubleFromDate(item.m_dtEnd.m_dt);
            const double start = COleDateTime::DoubleFromDate(item.m_dtStart.m_dt);
            EventStatus& state = expected[i];
            if (state == EventStatus::expired) {
                continue;
            }
            if (endValid && end < endLine) {
                state = state == EventStatus::active ? EventStatus::off : EventStatus::expired;
            } else if (state == EventStatus::on && endValid && endLine < end && startValid &&
                       start < startLine) {
                state = EventStatus::active;
            }
        }
    };

    int moved = 0;
    int unchanged = 0;
    // 300 schedules of up to 12 events, each walked for 60 steps, give 18000 ticks. The checks at
    // the end want more than 1000 of them to move something and more than 5000 to move nothing.
    for (int schedule = 0; schedule < 300; ++schedule) {
        CItemArray items;
        const int count = pick(0, 12);
        for (int i = 0; i < count; ++i) {
            items.push_back(randomEvent());
        }
        doc.SetEvents(std::move(items));
        COleDateTime now(base + pick(-48, 48) / 24.0, COleDateTime::valid);
        Padding padding;
        for (int step = 0; step < 60; ++step) {
            // Cases 0 to 5 each come up once in twelve picks; the other six in twelve step the
            // clock forward.
            switch (pick(0, 11)) {
            case 0: // the clock set back
                now = COleDateTime(now.m_dt - pick(1, 3000) / 1440.0, COleDateTime::valid);
                break;
            case 1: // onto an event's time exactly
                if (!doc.Items().empty()) {
                    const CItem& item =
                        *doc.Items()[pick(0, static_cast<int>(doc.Items().size()) - 1)];
                    // The raw stored value is forced valid, so even an invalid or null event time
                    // can become a valid clock equal to its number.
                    now = COleDateTime((pick(0, 1) == 0 ? item.m_dtStart : item.m_dtEnd).m_dt,
                                       COleDateTime::valid);
                }
                break;
            case 2:
                now = COleDateTime(now.m_dt, COleDateTime::invalid);
                break;
            case 3:
                // Padding either drops to none or becomes up to 20 whole minutes on each side, and
                // may change between any two ticks.
                padding = pick(0, 1) == 0 ? Padding{} : Padding{pick(0, 20) * 60, pick(0, 20) * 60};
                break;
            case 4: // a change through the document between two ticks
                if (!doc.Items().empty() && pick(0, 1) == 0) {
                    // SetStatusAt changes states between ticks, so the tick must agree with the
                    // plain pass even for states it did not set itself.
                    for (int hand = pick(1, 3); hand > 0; --hand) { // Turn Off and the like
                        doc.SetStatusAt(static_cast<std::size_t>(
                                            pick(0, static_cast<int>(doc.Items().size()) - 1)),
                                        states[pick(0, 5)]);
                    }
                } else {
                    doc.AppendAsLoaded(randomEvent());
                }
                break;
            case 5:
                if (!doc.Items().empty()) {
                    doc.RemoveEvent(doc.Items()[pick(0, static_cast<int>(doc.Items().size()) - 1)]);
                }
                break;
            default: // forwards, by a second to an hour, often by less than ten minutes
                // A clock near day 0 or not valid is reset to base, which brings the walk back to
                // ordinary times. Otherwise the clock moves forward by 1 to 600 or 1 to 3600
                // seconds, each range chosen half the time.
                now = COleDateTime(std::abs(now.m_dt) < 1 || now.m_status != COleDateTime::valid
                                       ? base
                                       : now.m_dt + pick(1, pick(0, 1) == 0 ? 600 : 3600) / 86400.0,
                                   COleDateTime::valid);
                break;
            }
            std::vector<EventStatus> expected;
            for (const CItem* item : doc.Items()) {
                expected.push_back(item->m_nStatus);
            }
            // before holds the states from before the tick, so wherever expected differs from
            // before is exactly where a move must be reported.
            const std::vector<EventStatus> before = expected;
            plainPass(expected, doc.Items(), now, padding);
            std::vector<SchedulerTick::Transition> moves;
            const bool changed = tick.OnTimer(1, doc, now, padding, &moves);
            std::vector<EventStatus> actual;
            for (const CItem* item : doc.Items()) {
                actual.push_back(item->m_nStatus);
            }
            // ASSERT stops at the first disagreement, because later steps would only repeat it.
            ASSERT_EQ(actual, expected) << "schedule " << schedule << ", step " << step;
            // The moves reported are exactly these, in document order.
            std::size_t reported = 0;
            // Walks the events in document order and takes the reported moves one by one, so an
            // extra, missing or reordered report fails.
            for (std::size_t i = 0; i < expected.size(); ++i) {
                if (expected[i] == before[i]) {
                    continue;
                }
                ASSERT_LT(reported, moves.size()) << "schedule " << schedule << ", step " << step;
                EXPECT_EQ(moves[reported].event, doc.Items()[i]);
                EXPECT_EQ(moves[reported].from, before[i]);
                EXPECT_EQ(moves[reported].to, expected[i]);
                ++reported;
            }
            ASSERT_EQ(reported, moves.size()) << "schedule " << schedule << ", step " << step;
            ASSERT_EQ(changed, expected != before) << "schedule " << schedule << ", step " << step;
            (changed ? moved : unchanged) += 1;
        }
    }
    // The walk must have ticks that move states and many that move none.
    EXPECT_GT(moved, 1000);
    EXPECT_GT(unchanged, 5000);
}

} // namespace
} // namespace kora

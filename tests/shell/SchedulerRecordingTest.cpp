// From a request to a recording: events imported by every route move with the clock and
// drive the recorder stand-in; a slow, hanging or failing recorder never stops the
// scheduler from answering, ticking or ending.
#include "core/EpgTimeText.h"
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

#include <bit>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>
#include <tuple>

namespace kora {
namespace {

using test::EventFileText;
using test::TempFolder;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

const std::string kTune = "Invoke 19 i:1101 i:28106";
const std::string kPrepare = "Invoke 14";
const std::string kRecord = "Invoke 9 i:-1";
const std::string kStop = "Invoke 9 i:0";

std::string Shown(const COleDateTime& value) {
    SYSTEMTIME st;
    if (!value.GetAsSystemTime(st)) {
        return "(none)";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond);
    return text;
}

class SchedulerRecordingTest : public test::SchedulerFixture {
protected:
    // An event to the second, stored in the schedule file (event files name minutes).
    void ScheduleEvent(std::time_t start, std::time_t end, EventStatus status = EventStatus::on) {
        CItemArray items;
        items.push_back(std::make_unique<CItem>());
        CItem& item = *items[0];
        item.m_strStation = "Station 1";
        item.m_strTitle = "News";
        item.m_dtStart = LocalTime(start);
        item.m_dtEnd = LocalTime(end);
        item.m_nTransportStreamId = 1101;
        item.m_nServiceId = 28106;
        item.m_nStatus = status;
        WriteSchedule(items);
    }

    // An unrelated change: an event two hours ahead, handed over as a file.
    void HandOverAFutureEvent(std::time_t now) {
        EventFileText future;
        SetGuideTimes(future, now + 7200, now + 9000);
        const std::string path = DataFile("future.tvpi");
        TempFolder::WriteFile(path, future.Text());
        ASSERT_EQ(Run({path}).exitCode, 0);
    }
};

TEST_F(SchedulerRecordingTest, AnEventFileByEveryRouteRecordsOnceAndEndsExpired) {
    StartBus();
    StartRecorder();
    StartScheduler();

    // The event has begun and ends at the next whole minute; with less than 15 seconds
    // left, the next minute is taken instead.
    std::time_t now = std::time(nullptr);
    if (now % 60 >= 45) {
        std::this_thread::sleep_for(std::chrono::seconds(61 - now % 60));
        now = std::time(nullptr);
    }
    const std::time_t start = now - now % 60;
    const std::time_t end = start + 60;
    // Event files are in programme-guide time: local time less the offset of 2 hours.
    EventFileText event;
    SetGuideTimes(event, start, end);
    const std::string path = DataFile("e.tvpi");
    TempFolder::WriteFile(path, event.Text());

    EXPECT_EQ(Run({path}).exitCode, 0);
    EXPECT_EQ(Call("KoraScheduler.System", "Execute",
                   {QString::fromStdString("[Open(\"" + path + "\")]")})
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(Call("org.freedesktop.Application", "Open",
                   {QStringList{"file://" + QString::fromStdString(path)},
                    QVariant::fromValue(QVariantMap{})},
                   10000, "org.koravia.KoraScheduler", "/org/koravia/KoraScheduler")
                  .type(),
              QDBusMessage::ReplyMessage);

    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{3}; }, 5)) << EventsJson();
    ASSERT_TRUE(WaitForCalls(3, 10));
    const std::vector<test::LoggedCall> posted = Logged();
    EXPECT_EQ(posted[0].call, kTune);
    EXPECT_EQ(posted[1].call, kPrepare);
    EXPECT_EQ(posted[2].call, kRecord);
    EXPECT_GE(posted[2].milliseconds - posted[1].milliseconds, 2000);
    EXPECT_LT(posted[2].milliseconds - posted[1].milliseconds, 2500);

    // Off at the first tick after the end, which stops the recording; expired at the next.
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0}; },
                        static_cast<double>(end - std::time(nullptr)) + 5))
        << EventsJson();
    EXPECT_EQ(Calls(), (std::vector<std::string>{kTune, kPrepare, kRecord, kStop}));
    EXPECT_EQ(StopScheduler(), 0) << Output();
    EXPECT_EQ(Output(), "");

    const CItemArray stored = ReadSchedule();
    ASSERT_EQ(stored.size(), 1u);
    const CItem& item = *stored[0];
    EXPECT_EQ(item.m_nStatus, EventStatus::expired);
    EXPECT_EQ(item.m_strStation, "Station 1");
    EXPECT_EQ(item.m_strTitle, "News");
    EXPECT_EQ(item.m_strDescription, "The news of the day");
    EXPECT_EQ(item.m_nTransportStreamId, 1101);
    EXPECT_EQ(item.m_nServiceId, 28106);
    // Exactly the doubles the import computes: the file's texts plus 2 hours.
    COleDateTime expectedStart = EpgTimeText::Compose(event.startDate, event.startTime);
    expectedStart += COleDateTimeSpan::FromWholeHours(2);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(item.m_dtStart.m_dt),
              std::bit_cast<std::uint64_t>(expectedStart.m_dt));
    // To the second, the local times of the minutes chosen (the doubles may differ in
    // their last bit from ones composed directly).
    EXPECT_EQ(Shown(item.m_dtStart), Shown(LocalTime(start)));
    EXPECT_EQ(Shown(item.m_dtEnd), Shown(LocalTime(end)));
}

TEST_F(SchedulerRecordingTest, ActiveAtTheFirstTickAfterItsStartSecond) {
    StartBus();
    StartRecorder();
    const std::time_t start = std::time(nullptr) + 3;
    ScheduleEvent(start, start + 3);
    StartScheduler();
    ASSERT_TRUE(WaitForCalls(1, 10));
    // The stand-in logs a monotonic time; the tune call came in the second after the
    // start second (a tick a few milliseconds into it), not before.
    timespec real{};
    timespec monotonic{};
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const long long offset =
        (static_cast<long long>(real.tv_sec) * 1000 + real.tv_nsec / 1000000) -
        (static_cast<long long>(monotonic.tv_sec) * 1000 + monotonic.tv_nsec / 1000000);
    const long long tuned = Logged()[0].milliseconds + offset;
    EXPECT_GE(tuned, static_cast<long long>(start) * 1000 + 1000);
    EXPECT_LT(tuned, static_cast<long long>(start) * 1000 + 2000);
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0}; }, 10)) << EventsJson();
    EXPECT_EQ(Calls().back(), kStop);
}

// The clock runs while the recorder is called, so an event can turn off and expire
// within one slow pass; the refresh after the pass still owes its stop.
TEST_F(SchedulerRecordingTest, AnEventThatEndsWhileTheRecorderIsCalledIsStillStopped) {
    StartBus();
    StartRecorder({"--delay", "2500"}); // a post takes about 9.5 s
    const std::time_t start = std::time(nullptr) + 3;
    ScheduleEvent(start, start + 4);
    StartScheduler();
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0}; }, 15)) << EventsJson();
    ASSERT_TRUE(WaitFor([this] { return !Calls().empty() && Calls().back() == kStop; }, 20))
        << Output();
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kStop), 1);
    EXPECT_EQ(StopScheduler(), 0) << Output();
}

// A failed recording is the event's outcome: told once as a notice (never a box that waits
// for a click), journalled once, and shown with the event (ListEvents, --list) however
// often the event is posted again; the clock goes on.
TEST_F(SchedulerRecordingTest, AFailingRecorderIsShownAndTheClockGoesOn) {
    StartBus();
    StartRecorder({"--fail", "19=Tuner busy"});
    const std::time_t now = std::time(nullptr);
    ScheduleEvent(now - 60, now + 12);
    StartScheduler();
    const std::string told = "KoraScheduler: Recording failed: Station 1 \"News\" ";
    EXPECT_TRUE(WaitFor([&] { return Output().find(told) != std::string::npos; })) << Output();
    EXPECT_NE(Output().find(": the recorder answered: Tuner busy\n"), std::string::npos)
        << Output();
    EXPECT_TRUE(WaitFor([this] {
        return EventsJson().find("\"outcome\":\"failed\",\"reason\":\"Tuner busy\"") !=
               std::string::npos;
    })) << EventsJson();
    const test::ProcessResult listed = Run({"--list"});
    EXPECT_NE(listed.out.find(" | failed: Tuner busy\n"), std::string::npos) << listed.out;
    // Another change posts the event again, and it fails again: nothing more is told.
    TempFolder::WriteFile(DataFile("later.tvpi"), EventFileText{}.Text());
    EXPECT_EQ(Run({DataFile("later.tvpi")}).exitCode, 0);
    ASSERT_TRUE(WaitFor([this] {
        const std::vector<std::string> calls = Calls();
        return std::count(calls.begin(), calls.end(), kTune) == 2;
    })) << Output();
    // The post failed at its first call; the event still ends, and its end stops the
    // recording that the scheduler believes it started.
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0, 0}; }, 20)) << EventsJson();
    // Posted at every refresh while active (each tune failing), stopped once at its end.
    std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.back(), kStop);
    calls.pop_back();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kTune), static_cast<long>(calls.size()));
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_EQ(Count(Output(), told), 1u) << Output();
    const test::ProcessResult journal = Run({"--journal"});
    EXPECT_EQ(Count(journal.out, "failed  Station 1  \"News\""), 1u) << journal.out;

    // Known at the next start too: the listing shows it, and it is not told again.
    StartScheduler();
    EXPECT_NE(EventsJson().find("\"outcome\":\"failed\""), std::string::npos) << EventsJson();
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_EQ(Count(Run({"--journal"}).out, "failed  Station 1"), 1u);
}

// A recording ends with its own event only: another event's end, an unrelated change,
// posts the recorded event again without a stop in between (a real recorder would cut its
// file in two), and the recorded event's removal stops it (else it records with no end).
TEST_F(SchedulerRecordingTest, ARecordingIsCutOnlyByItsOwnEventAndEndsWhenThatGoes) {
    StartBus();
    StartRecorder();
    const std::time_t now = std::time(nullptr);
    const std::time_t start = now - now % 60 - 3600;
    const std::string date = UtcText(start - 7200, "%Y%m%d");
    const std::string time = UtcText(start - 7200, "%H:%M");
    ScheduleEvent(start, now + 3600, EventStatus::active);
    CItemArray items = ReadSchedule();
    // Its start as an import computes it, so that a cancel finds it.
    items[0]->m_dtStart = EpgTimeText::Compose(date, time) + COleDateTimeSpan::FromWholeHours(2);
    // Before it in the list, an event that was turned off.
    auto other = std::make_unique<CItem>(*items[0]);
    other->m_strStation = "Station 2";
    other->m_nStatus = EventStatus::off;
    items.insert(items.begin(), std::move(other));
    WriteSchedule(items);
    StartScheduler();
    ASSERT_TRUE(WaitForCalls(3, 10));

    // An unrelated change: a future event arrives.
    ASSERT_NO_FATAL_FAILURE(HandOverAFutureEvent(now));
    ASSERT_TRUE(WaitForCalls(6, 10)) << Output();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{kTune, kPrepare, kRecord, kTune, kPrepare, kRecord}));

    const QDBusMessage reply =
        Call("KoraScheduler.IKoraScheduler", "CancelEvent",
             {"Station 1", QString::fromStdString(date), QString::fromStdString(time)});
    ASSERT_TRUE(reply.arguments().value(0).toBool()) << reply.errorMessage().toStdString();
    ASSERT_TRUE(WaitForCalls(7, 10)) << Output();
    EXPECT_EQ(Calls().back(), kStop);
    EXPECT_EQ(StopScheduler(), 0) << Output();
    EXPECT_EQ(Calls().size(), 7u);
}

// Two events active at once: only the later one in the list is posted, at every refresh,
// so that its file is not ended and started again by the earlier one's post; the earlier
// one, never posted, is missed for that reason.
TEST_F(SchedulerRecordingTest, OfOverlappingEventsOnlyTheLaterOneIsPosted) {
    StartBus();
    StartRecorder();
    const std::time_t now = std::time(nullptr);
    ScheduleEvent(now - 60, now + 4, EventStatus::active);
    CItemArray items = ReadSchedule();
    auto later = std::make_unique<CItem>(*items[0]);
    later->m_strStation = "Station 2";
    later->m_nServiceId = 28107;
    later->m_dtEnd = LocalTime(now + 3600);
    items.push_back(std::move(later));
    WriteSchedule(items);
    StartScheduler();
    ASSERT_TRUE(WaitForCalls(3, 10));
    ASSERT_NO_FATAL_FAILURE(HandOverAFutureEvent(now));
    ASSERT_TRUE(WaitForCalls(6, 10)) << Output();
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("an overlapping event later in the list was recorded instead") !=
               std::string::npos;
    })) << Output();
    // The earlier event was never tuned, and nothing was stopped: the later one records on.
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kTune), 0) << Output();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kStop), 0) << Output();
    EXPECT_GE(std::count(calls.begin(), calls.end(), "Invoke 19 i:1101 i:28107"), 2);
    EXPECT_EQ(StopScheduler(), 0);
}

// With no recorder on the bus the event is not recorded, and the user hears why.
TEST_F(SchedulerRecordingTest, NoRecorderOnTheBusIsAFailedRecording) {
    StartBus();
    const std::time_t now = std::time(nullptr);
    ScheduleEvent(now - 60, now + 3);
    StartScheduler();
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("was not recorded: no recorder answers on the bus.\n") !=
               std::string::npos;
    })) << Output();
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0}; }, 10)) << EventsJson();
    EXPECT_EQ(StopScheduler(), 0);
    const test::ProcessResult journal = Run({"--journal"});
    EXPECT_NE(journal.out.find("failed  Station 1  \"News\""), std::string::npos) << journal.out;
    EXPECT_NE(journal.out.find("no recorder answers on the bus"), std::string::npos) << journal.out;
}

TEST_F(SchedulerRecordingTest, CallersAreAnsweredWhileTheRecorderTakesItsTime) {
    StartBus();
    StartRecorder({"--delay", "1500"}); // the post takes 1.5 + 1.5 + 2 + 1.5 seconds
    const std::time_t now = std::time(nullptr);
    ScheduleEvent(now - 3600, now + 3600, EventStatus::active);
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    StartScheduler();
    ASSERT_TRUE(WaitForCalls(1, 10));

    // The event stored active is being posted. Calls are answered at once (well within
    // the recorder's delays) and what they change waits for the post to end.
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_EQ(Call("KoraScheduler.System", "Execute",
                   {QString::fromStdString("[Open(\"" + DataFile("e.tvpi") + "\")]")}, 1000)
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_LT(std::chrono::steady_clock::now() - answered, std::chrono::milliseconds(1000));
    EXPECT_EQ(States().size(), 1u) << "the import waits";

    // The stored event's start is not a whole minute, so no cancel matches it; the
    // imported one is found although it is still waiting to be added.
    QDBusMessage reply = Call("KoraScheduler.IKoraScheduler", "CancelEvent",
                              {"Station 1", "20040315", "20:15"}, 1000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(reply.arguments().value(0).toBool());
    reply = Call("KoraScheduler.IKoraScheduler", "CancelEvent", {"Station 1", "20040315", "20:15"},
                 1000);
    EXPECT_FALSE(reply.arguments().value(0).toBool()) << "the first cancel takes it";

    ASSERT_TRUE(WaitForCalls(3, 15));
    EXPECT_TRUE(WaitFor([this] { return States() == std::vector<int>{3}; }, 5)) << EventsJson();
    EXPECT_EQ(StopScheduler(), 0) << Output();
    EXPECT_EQ(ReadSchedule().size(), 1u);
}

TEST_F(SchedulerRecordingTest, AListTakenWhileACancelWaitsShowsTheScheduleAsItWillStand) {
    StartBus();
    StartRecorder({"--delay", "1500"});
    const std::time_t now = std::time(nullptr);
    // Its start as an import computes it, so that a cancel finds it.
    const std::time_t start = now - now % 60 - 3600;
    const std::string date = UtcText(start - 7200, "%Y%m%d");
    const std::string time = UtcText(start - 7200, "%H:%M");
    ScheduleEvent(start, now + 3600, EventStatus::active);
    CItemArray stored = ReadSchedule();
    stored[0]->m_dtStart = EpgTimeText::Compose(date, time) + COleDateTimeSpan::FromWholeHours(2);
    WriteSchedule(stored);
    StartScheduler();
    ASSERT_TRUE(WaitForCalls(1, 10)); // the post of the active event is under way

    const QDBusMessage reply =
        Call("KoraScheduler.IKoraScheduler", "CancelEvent",
             {"Station 1", QString::fromStdString(date), QString::fromStdString(time)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(reply.arguments().value(0).toBool());
    // Removed as far as any caller can tell, although the removal waits for the recorder.
    EXPECT_EQ(EventsJson(), "{\"events\":[]}");
    const test::ProcessResult listed = Run({"--list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(StopScheduler(), 0) << Output();
    EXPECT_TRUE(ReadSchedule().empty());
}

// Every change posts the active event again (tune, the 2 s pause, record), so a stream
// of changes keeps the recorder busy all along: the clock still moves the events on time,
// and the calls they ask for follow the pass in progress.
TEST_F(SchedulerRecordingTest, AStreamOfChangesNeverHoldsUpTheClock) {
    StartBus();
    StartRecorder();
    const std::time_t now = std::time(nullptr);
    const std::time_t firstStart = now + 4;
    const std::time_t firstEnd = firstStart + 16;
    const std::time_t secondStart = firstEnd + 8;
    const std::time_t secondEnd = secondStart + 6;
    CItemArray items;
    for (const auto& [start, end, sid] :
         {std::tuple{firstStart, firstEnd, 28106}, std::tuple{secondStart, secondEnd, 28107}}) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station " + std::to_string(sid);
        item->m_dtStart = LocalTime(start);
        item->m_dtEnd = LocalTime(end);
        item->m_nTransportStreamId = 1101;
        item->m_nServiceId = sid;
        item->m_nStatus = EventStatus::on;
        items.push_back(std::move(item));
    }
    WriteSchedule(items);
    StartScheduler();

    // A new event file every half second, from before the first start to after the
    // second end (events far ahead, each on a station of its own so none is a duplicate).
    const auto steadyNow = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // The stand-in logs the steady clock; this is where the wall clock's seconds fall on it.
    const long long offset = steadyNow() - static_cast<long long>(std::time(nullptr)) * 1000;
    const auto steadyAt = [offset](std::time_t wall) {
        return static_cast<long long>(wall) * 1000 + offset;
    };
    for (int i = 0; std::time(nullptr) < secondEnd + 4; ++i) {
        EventFileText event;
        event.station = "Flood " + std::to_string(i);
        SetGuideTimes(event, now + 86400, now + 90000);
        const std::string file = DataFile("flood" + std::to_string(i % 8) + ".tvpi");
        TempFolder::WriteFile(file, event.Text());
        Call("KoraScheduler.System", "Execute",
             {QString::fromStdString("[Open(\"" + file + "\")]")});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    long long firstStop = -1;
    long long secondTune = -1;
    int tunes = 0;
    for (const test::LoggedCall& call : Logged()) {
        tunes += call.call == kTune ? 1 : 0;
        if (call.call == kStop && firstStop < 0 && call.milliseconds >= steadyAt(firstEnd)) {
            firstStop = call.milliseconds;
        }
        if (call.call == "Invoke 19 i:1101 i:28107" && secondTune < 0) {
            secondTune = call.milliseconds;
        }
    }
    ASSERT_GE(firstStop, 0) << "the first recording was never stopped";
    ASSERT_GE(secondTune, 0) << "the second event was never tuned";
    std::printf("stopped %lld ms after its end; the second tuned %lld ms after its start\n",
                firstStop - steadyAt(firstEnd), secondTune - steadyAt(secondStart));
    // Within the pass in progress (the stand-in's calls and the 2 s pause) and a tick.
    EXPECT_LT(firstStop - steadyAt(firstEnd), 5000);
    EXPECT_GE(secondTune, steadyAt(secondStart));
    EXPECT_LT(secondTune - steadyAt(secondStart), 5000);
    EXPECT_GT(tunes, 2) << "the first was posted again with the changes";
    EXPECT_EQ(StopScheduler(), 0) << Output();
    EXPECT_EQ(Output().find("was not recorded"), std::string::npos) << Output();
}

TEST_F(SchedulerRecordingTest, EndingWhileTheRecorderHangsSavesAndEndsAtOnce) {
    StartBus();
    StartRecorder({"--hang", "19"});
    const std::time_t now = std::time(nullptr);
    ScheduleEvent(now - 60, now + 3600);
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    StartScheduler({"--headless", DataFile("e.tvpi")});
    ASSERT_TRUE(WaitForCalls(1, 10)); // the tune call that never gets its answer
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(StopScheduler(SIGTERM), 0) << Output();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    const CItemArray stored = ReadSchedule();
    ASSERT_EQ(stored.size(), 2u) << "the import that waited behind the recorder is kept";
    EXPECT_EQ(stored[0]->m_nStatus, EventStatus::active);
    EXPECT_EQ(stored[1]->m_strTitle, "News");
}

TEST_F(SchedulerRecordingTest, ASecondSignalDuringTheExitChangesNothing) {
    StartBus();
    StartRecorder({"--hang", "19"});
    const std::time_t now = std::time(nullptr);
    ScheduleEvent(now - 60, now + 3600);
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    StartScheduler({"--headless", DataFile("e.tvpi")});
    ASSERT_TRUE(WaitForCalls(1, 10));
    // The exit waits a little for the hanging call; the second signal comes meanwhile.
    ASSERT_EQ(kill(m_scheduler, SIGTERM), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(StopScheduler(SIGINT), 0) << Output();
    EXPECT_EQ(ReadSchedule().size(), 2u);
    EXPECT_FALSE(m_connection->interface()->isServiceRegistered("KoraScheduler.Document"));
}

} // namespace
} // namespace kora

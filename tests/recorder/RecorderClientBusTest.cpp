#include "core/ThreadSleeper.h"
#include "recorder/RecorderError.h"
#include "tests/recorder/RecorderBusFixture.h"

namespace kora {
namespace {

using CallList = std::vector<std::string>;

const std::string kTune = "Invoke 19 i:1101 i:28106";
const std::string kPrepare = "Invoke 14";
const std::string kRecord = "Invoke 9 i:-1";
const std::string kStop = "Invoke 9 i:0";

class RecorderClientBusTest : public test::RecorderBusFixture {};

TEST_F(RecorderClientBusTest, PostTunesPreparesPausesAndRecords) {
    StartBus();
    StartRecorder();
    CRecorderClient client(Bus(), m_sleeper);
    client.PostEvent(Event(EventStatus::active));
    EXPECT_EQ(Calls(), (CallList{kTune, kPrepare, kRecord}));
    EXPECT_EQ(m_sleeper.pauses, (std::vector<long long>{2000}));
    EXPECT_TRUE(client.IsRecording());

    client.StopRecording();
    EXPECT_EQ(Calls(), (CallList{kTune, kPrepare, kRecord, kStop}));
    EXPECT_FALSE(client.IsRecording());
    EXPECT_EQ(m_sleeper.pauses.size(), 1u) << "a stop takes no pause";
}

TEST_F(RecorderClientBusTest, TheRealPauseLiesBetweenPrepareAndRecord) {
    StartBus();
    StartRecorder();
    ThreadSleeper realSleeper;
    CRecorderClient client(Bus(), realSleeper);
    client.PostEvent(Event(EventStatus::active));
    const std::vector<test::LoggedCall> logged = Logged();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[1].call, kPrepare);
    EXPECT_EQ(logged[2].call, kRecord);
    EXPECT_GE(logged[2].milliseconds - logged[1].milliseconds, 2000);
}

TEST_F(RecorderClientBusTest, WithoutARecorderAPostFailsAtOnceAndSaysSo) {
    StartBus();
    CRecorderClient client(Bus(), m_sleeper);
    for (int attempt = 0; attempt < 2; ++attempt) { // each post tries again
        try {
            client.PostEvent(Event(EventStatus::active));
            ADD_FAILURE() << "a post with no recorder succeeded";
        } catch (const RecorderError& error) {
            EXPECT_STREQ(error.what(), CRecorderClient::kNoRecorder);
            EXPECT_EQ(error.name(), CRecorderClient::kNoRecorderName);
        }
        EXPECT_TRUE(m_sleeper.pauses.empty()) << "nothing was started, so nothing is waited for";
        ASSERT_NE(client.Connection(), nullptr);
        EXPECT_TRUE(client.Connection()->IsEmpty());
        client.StopRecording(); // nothing to stop, nothing to fail
        EXPECT_FALSE(client.IsRecording());
    }
}

TEST_F(RecorderClientBusTest, AnActivatableRecorderIsStartedByTheBus) {
    StartBus(true);
    CRecorderClient client(Bus(), m_sleeper);
    client.PostEvent(Event(EventStatus::active));
    EXPECT_EQ(Calls("activated.log"), (CallList{kTune, kPrepare, kRecord}));
    EXPECT_EQ(m_sleeper.pauses, (std::vector<long long>{10000, 2000}));

    // Running now: the next post neither starts it again nor pauses for it.
    client.PostEvent(Event(EventStatus::active));
    EXPECT_EQ(Calls("activated.log").size(), 6u);
    EXPECT_EQ(m_sleeper.pauses, (std::vector<long long>{10000, 2000, 2000}));
}

TEST_F(RecorderClientBusTest, UpdateRecorderRules) {
    const auto event = [](const char* station, EventStatus status, std::int32_t tsid,
                          std::int32_t sid) {
        CItem item = Event(status, tsid, sid);
        item.m_strStation = station;
        return item;
    };
    const CItem activeA = event("A", EventStatus::active, 1, 2);
    const CItem offA = event("A", EventStatus::off, 1, 2);
    const CItem activeB = event("B", EventStatus::active, 3, 4);
    const CItem offB = event("B", EventStatus::off, 3, 4);
    const CItem off = event("C", EventStatus::off, 5, 6);
    const CItem on = event("D", EventStatus::on, 7, 8);
    const CItem expired = event("E", EventStatus::expired, 9, 10);
    const std::string tuneA = "Invoke 19 i:1 i:2";
    const std::string tuneB = "Invoke 19 i:3 i:4";
    const struct {
        const char* what;
        std::vector<std::vector<CItem>> refreshes;
        CallList calls;
    } cases[] = {
        {"several active events, in document order",
         {{activeA, on, activeB}},
         {tuneA, kPrepare, kRecord, tuneB, kPrepare, kRecord}},
        {"every refresh posts again",
         {{activeA}, {activeA}},
         {tuneA, kPrepare, kRecord, tuneA, kPrepare, kRecord}},
        {"another event turning off does not cut the recording",
         {{off, activeA}, {off, activeA}},
         {tuneA, kPrepare, kRecord, tuneA, kPrepare, kRecord}},
        {"the recorded event turning off stops it",
         {{activeA}, {offA}},
         {tuneA, kPrepare, kRecord, kStop}},
        {"the last posted event is the recorded one",
         {{activeA, activeB}, {offA, activeB}, {offA, offB}},
         {tuneA, kPrepare, kRecord, tuneB, kPrepare, kRecord, tuneB, kPrepare, kRecord, kStop}},
        {"a stop only while recording", {{off, on, expired}, {off}}, {}},
        {"one stop, then the flag is clear",
         {{activeA}, {offA, offA}, {offA}},
         {tuneA, kPrepare, kRecord, kStop}},
    };
    StartBus();
    for (const auto& c : cases) {
        const pid_t recorder = StartRecorder({}, "rules.log");
        CRecorderClient client(Bus(), m_sleeper);
        for (const auto& refresh : c.refreshes) {
            for (const CItem& event : refresh) {
                client.UpdateRecorder(event);
            }
        }
        EXPECT_EQ(Calls("rules.log"), c.calls) << c.what;
        StopRecorder(recorder);
        std::remove(LogPath("rules.log").c_str());
    }
}

TEST_F(RecorderClientBusTest, FailingCallsReachTheCallerWithTheirText) {
    StartBus();
    const struct {
        std::vector<std::string> options;
        const char* text; // null: any text
        std::string name;
        CallList calls;
    } cases[] = {
        {{"--fail", "19=Tuner busy"}, "Tuner busy", "Koravia.Automation.Error.Exception", {kTune}},
        {{"--fail", "9=Disk full"},
         "Disk full",
         "Koravia.Automation.Error.Exception",
         {kTune, kPrepare, kRecord}},
        {{"--wrong-type", "14"}, "Type mismatch.", "DISP_E_TYPEMISMATCH", {kTune, kPrepare}},
        {{"--wrong-type", "19"}, "Type mismatch.", "DISP_E_TYPEMISMATCH", {kTune}},
        {{"--hang", "14"}, nullptr, "org.freedesktop.DBus.Error.NoReply", {kTune, kPrepare}},
        {{"--delay", "1500"}, nullptr, "org.freedesktop.DBus.Error.NoReply", {kTune}},
    };
    for (const auto& c : cases) {
        const pid_t recorder = StartRecorder(c.options, "failing.log");
        CRecorderClient client(Bus(700), m_sleeper);
        try {
            client.PostEvent(Event(EventStatus::active));
            ADD_FAILURE() << "no failure with " << c.options[1];
        } catch (const RecorderError& error) {
            if (c.text != nullptr) {
                EXPECT_STREQ(error.what(), c.text);
            } else {
                EXPECT_STRNE(error.what(), "");
            }
            EXPECT_EQ(error.name(), c.name) << error.what();
        }
        EXPECT_TRUE(client.IsRecording()) << "the flag keeps its value at the failure";
        EXPECT_EQ(Calls("failing.log"), c.calls) << c.options[1];
        StopRecorder(recorder);
        std::remove(LogPath("failing.log").c_str());
    }
}

TEST_F(RecorderClientBusTest, AFailingStopKeepsTheFlag) {
    StartBus();
    StartRecorder({"--fail", "9=Cannot stop"});
    CRecorderClient client(Bus(), m_sleeper);
    EXPECT_THROW(client.PostEvent(Event(EventStatus::active)), RecorderError);
    EXPECT_THROW(client.StopRecording(), RecorderError);
    EXPECT_TRUE(client.IsRecording());
}

TEST_F(RecorderClientBusTest, ARestartedRecorderIsReachedAgain) {
    StartBus();
    const pid_t first = StartRecorder({}, "first.log");
    CRecorderClient client(Bus(), m_sleeper);
    client.PostEvent(Event(EventStatus::active));
    const std::string firstOwner = client.Connection()->Owner();

    StopRecorder(first);
    StartRecorder({}, "second.log");
    client.StopRecording(); // reaches the recorder running now
    client.PostEvent(Event(EventStatus::active));
    EXPECT_NE(client.Connection()->Owner(), firstOwner);
    EXPECT_EQ(Calls("first.log"), (CallList{kTune, kPrepare, kRecord}));
    EXPECT_EQ(Calls("second.log"), (CallList{kStop, kTune, kPrepare, kRecord}));
    EXPECT_EQ(m_sleeper.pauses, (std::vector<long long>{2000, 2000})) << "no launch pause";
}

TEST_F(RecorderClientBusTest, ARecorderThatLeftIsStartedAgainByTheBus) {
    StartBus(true, {"--exit-after", "3"});
    CRecorderClient client(Bus(), m_sleeper);
    client.PostEvent(Event(EventStatus::active)); // started, three calls, gone
    WaitUntilNoRecorder();
    client.StopRecording(); // the recorder has left: nothing to stop, no failure
    EXPECT_FALSE(client.IsRecording());
    client.PostEvent(Event(EventStatus::active)); // started again
    EXPECT_EQ(Calls("activated.log"),
              (CallList{kTune, kPrepare, kRecord, kTune, kPrepare, kRecord}));
    EXPECT_EQ(m_sleeper.pauses, (std::vector<long long>{10000, 2000, 10000, 2000}));
}

} // namespace
} // namespace kora

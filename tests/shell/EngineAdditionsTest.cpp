// What the engine answers to additions and cancels from callers, in memory: local times
// that read back as given, a whole file's verdict, a handed-over file that a later call
// finds, an event that came over before the first tick, and an outcome noted once.
#include "core/SYSTEMTIME.h"
#include "import/CEventFileReader.h"
#include "shell/EventJson.h"
#include "shell/engine/ScheduleEngine.h"
#include "tests/support/CountingChime.h"
#include "tests/support/EventFileText.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRecorderBus.h"
#include "tests/support/InstantPauses.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/NoStorage.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace kora {
namespace {

using test::InstantPauses;

// 2030-01-15 12:00:00 UTC.
constexpr std::int64_t kNow = 1'894'708'800;

class EngineAdditionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }

    explicit EngineAdditionsTest(const char* zone = "UTC0") {
        env.Set("TZ", zone);
        clock.now = kNow * 1000;
    }

    void Start(bool utc = false) {
        profile.WriteProfileInt("Settings", "EpgTimesUtc", utc ? 1 : 0);
        engine = std::make_unique<ScheduleEngine>(ScheduleEngine::Services{
            messages, clock, chime, storage, profile, nullptr, recorder,
            [this] { return std::make_unique<CEventFileReader>(messages); }, &pauses});
        engine->FirstUpdate({});
    }

    // "YYYY-MM-DD HH:MM" of a local time as the list shows it.
    static std::string Shown(const COleDateTime& value) {
        SYSTEMTIME parts;
        if (!value.GetAsSystemTime(parts)) {
            return "?";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", parts.wYear, parts.wMonth,
                      parts.wDay, parts.wHour, parts.wMinute);
        return text;
    }

    static NewEvent Local(const std::string& station, const std::string& date,
                          const std::string& time, const std::string& endDate,
                          const std::string& endTime) {
        NewEvent event;
        event.station = station;
        event.startDate = date;
        event.startTime = time;
        event.endDate = endDate;
        event.endTime = endTime;
        event.rfChannel = "1011,11110";
        event.title = "heute journal";
        return event;
    }

    test::ScopedEnvironment env;
    test::TempFolder temp;
    test::RecordingMessageSink messages;
    test::FakeClock clock;
    test::CountingChime chime;
    test::NoStorage storage;
    test::MemoryProfile profile;
    test::FakeRecorderBus recorder;
    InstantPauses pauses;
    std::unique_ptr<ScheduleEngine> engine;
};

// The times a person types are the times the list then shows, whatever rule turns
// programme-guide times into local ones (a fixed offset, or UTC by the zone's rules on
// either side of a change of daylight saving time).
TEST_F(EngineAdditionsTest, LocalTimesReadBackAsGiven) {
    Start();
    auto outcome = engine->AddLocalEvent(Local("ZDF HD", "20300115", "14:18", "20300115", "14:20"));
    ASSERT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::added) << outcome.message.English();
    ASSERT_EQ(engine->Document().Items().size(), 1u);
    const CItem& added = *engine->Document().Items()[0];
    EXPECT_EQ(Shown(added.m_dtStart), "2030-01-15 14:18");
    EXPECT_EQ(Shown(added.m_dtEnd), "2030-01-15 14:20");
    // The same event in programme-guide time (two hours earlier) is the same event.
    NewEvent guide = Local("ZDF HD", "20300115", "12:18", "20300115", "12:20");
    EXPECT_EQ(engine->AddNewEvent(guide).kind, ScheduleEngine::NewEventOutcome::alreadyScheduled);
    EXPECT_EQ(engine->AddLocalEvent(Local("ZDF HD", "20300115", "14:18", "20300115", "14:20")).kind,
              ScheduleEngine::NewEventOutcome::alreadyScheduled);
    // Refusals say why, in words for the user.
    const struct {
        NewEvent event;
        const char* words;
    } refused[] = {
        {Local("ZDF HD", "2030-01-15", "14:18", "20300115", "14:20"), "is not a day"},
        {Local("ZDF HD", "20300115", "14:20", "20300115", "14:18"), "must be later"},
        {Local("ZDF HD", "20300115", "10:00", "20300115", "11:00"), "over already"},
    };
    for (const auto& row : refused) {
        outcome = engine->AddLocalEvent(row.event);
        EXPECT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::refused) << row.words;
        EXPECT_NE(outcome.message.English().find(row.words), std::string::npos)
            << outcome.message.English();
    }
    EXPECT_TRUE(messages.messages.empty()) << "the caller shows what it is told";
    engine->Shutdown();
}

class EngineAdditionsInBerlin : public EngineAdditionsTest {
protected:
    EngineAdditionsInBerlin() : EngineAdditionsTest("Europe/Berlin") {}
};

TEST_F(EngineAdditionsInBerlin, LocalTimesReadBackAsGivenWithUtcGuideTimes) {
    clock.now = 1'900'000'000LL * 1000; // 2030-03-17
    Start(true);
    // Before and after the move to summer time on 31 March 2030.
    for (const auto& [date, time] : {std::pair{"20300330", "20:15"}, {"20300331", "20:15"}}) {
        const auto outcome = engine->AddLocalEvent(Local("ZDF HD", date, time, date, "21:45"));
        ASSERT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::added)
            << outcome.message.English();
        const CItem& added = *engine->Document().Items().back();
        EXPECT_EQ(Shown(added.m_dtStart), std::string(date).substr(0, 4) + "-" +
                                              std::string(date).substr(4, 2) + "-" +
                                              std::string(date).substr(6, 2) + " " + time);
    }
    engine->Shutdown();
}

// A page's upload: the scheduler's own reader decides, and its words are the answer.
TEST_F(EngineAdditionsTest, AWholeFileGetsTheVerdictOfTheImport) {
    Start();
    test::EventFileText file;
    file.startDate = file.endDate = "20300116"; // two hours later in local time
    auto outcome = engine->AddEventFile(file.Text(), "The file");
    EXPECT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::added) << outcome.message.English();
    EXPECT_EQ(outcome.message.English(), "Added Station 1 \"News\" 22:15-23:00.");
    outcome = engine->AddEventFile(file.Text(), "The file");
    EXPECT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::alreadyScheduled);
    file.omit = "station";
    outcome = engine->AddEventFile(file.Text(), "The file");
    EXPECT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::refused);
    EXPECT_EQ(outcome.message.English().rfind("The file: ", 0), 0u) << outcome.message.English();
    EXPECT_NE(outcome.message.English().find("<station>"), std::string::npos);
    outcome = engine->AddEventFile("not xml", "The file");
    EXPECT_EQ(outcome.kind, ScheduleEngine::NewEventOutcome::refused);
    EXPECT_TRUE(messages.messages.empty()) << "nothing is shown: the caller answers with it";
    EXPECT_EQ(engine->Document().Items().size(), 1u);
    engine->Shutdown();
}

// A file handed over is queued before the caller hears back and read after; whatever the
// caller asks next finds it, and a file over before the first tick came late.
TEST_F(EngineAdditionsTest, AHandedOverFileIsThereForTheNextCall) {
    Start();
    test::EventFileText file;
    file.startDate = file.endDate = "20300116";
    const std::string path = temp.File("e.tvpi");
    test::TempFolder::WriteFile(path, file.Text());
    ASSERT_TRUE(engine->QueueCommand("[Open(\"" + path + "\")]"));
    EXPECT_TRUE(engine->Document().Items().empty()) << "not read before the answer";
    EXPECT_TRUE(engine->CancelEvent("Station 1", "20300116", "20:15"));
    EXPECT_TRUE(engine->Document().Items().empty());

    // A relative path is refused as the open command refuses it, by ExecuteCommand.
    EXPECT_FALSE(engine->QueueCommand("[Open(\"e.tvpi\")]"));
    // An unreadable file is told, but not during the call that found it.
    engine->QueueImport(temp.File("missing.tvpi"));
    engine->CarryOutQueuedImports();
    EXPECT_TRUE(messages.messages.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("missing.tvpi"), std::string::npos);
    engine->Shutdown();
}

TEST_F(EngineAdditionsTest, AnEventOverBeforeTheFirstTickCameLateOrWasThereBefore) {
    std::vector<std::pair<std::string, ScheduleEngine::MissedReason>> missed;
    engine = std::make_unique<ScheduleEngine>(ScheduleEngine::Services{
        messages, clock, chime, storage, profile, nullptr, recorder,
        [this] { return std::make_unique<CEventFileReader>(messages); }, &pauses});
    QObject::connect(engine.get(), &ScheduleEngine::eventsMissed,
                     [&missed](const std::vector<ScheduleEngine::MissedEvent>& events) {
                         for (const auto& event : events) {
                             missed.emplace_back(event.event.m_strTitle, event.reason);
                         }
                     });
    // One in the schedule file, one on the command line; both over.
    auto before = std::make_unique<CItem>();
    before->m_strStation = "A";
    before->m_strTitle = "In the file";
    before->m_dtStart = COleDateTime::FromEpochSeconds(kNow - 7200);
    before->m_dtEnd = COleDateTime::FromEpochSeconds(kNow - 3600);
    before->m_nStatus = EventStatus::on;
    engine->Document().AppendAsLoaded(std::move(before));
    engine->FirstUpdate({});
    test::EventFileText file;
    file.title = "Handed over";
    file.startDate = file.endDate = "20300115"; // 10:00-11:00 local: over at 12:00
    file.startTime = "08:00";
    file.endTime = "09:00";
    const std::string path = temp.File("late.tvpi");
    test::TempFolder::WriteFile(path, file.Text());
    engine->ImportEventFile(path);
    engine->Tick();
    EXPECT_EQ(missed, (std::vector<std::pair<std::string, ScheduleEngine::MissedReason>>{
                          {"In the file", ScheduleEngine::MissedReason::beforeStart},
                          {"Handed over", ScheduleEngine::MissedReason::arrivedLate}}));
    engine->Shutdown();
}

TEST_F(EngineAdditionsTest, AnOutcomeIsNotedOnceAndListedWithItsEvent) {
    Start();
    ASSERT_EQ(engine->AddLocalEvent(Local("ZDF HD", "20300115", "14:18", "20300115", "14:20")).kind,
              ScheduleEngine::NewEventOutcome::added);
    const CItem& event = *engine->Document().Items()[0];
    const std::uint64_t revision = engine->Revision();
    EXPECT_TRUE(engine->NoteOutcome(event, {"failed", "No channel has the numbers 1011,11110"}));
    EXPECT_GT(engine->Revision(), revision) << "the listing follows";
    EXPECT_FALSE(engine->NoteOutcome(event, {"failed", "No channel has the numbers 1011,11110"}));
    ASSERT_TRUE(engine->CurrentFailure().has_value());
    const std::string json =
        EventJson::Schedule(engine->EventsAsTheyWillStand(), &engine->Outcomes());
    EXPECT_NE(json.find("\"outcome\":\"failed\",\"reason\":\"No channel has the numbers "
                        "1011,11110\"}"),
              std::string::npos)
        << json;
    EXPECT_TRUE(engine->NoteOutcome(event, {"recorded", "120 s into a.ts"}));
    EXPECT_FALSE(engine->CurrentFailure().has_value()) << "a later recording in full clears it";
    engine->Shutdown();
}

} // namespace
} // namespace kora

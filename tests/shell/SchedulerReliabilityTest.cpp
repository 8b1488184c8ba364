// What keeps a recording from going missing, with the whole scheduler on a private bus:
// logind's stand-in (python3-dbusmock) on the same bus as the system bus, the recorder
// stand-in, and the files beside the schedule.
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

#include <ctime>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

using test::ProcessResult;
using test::RunProcess;
using test::TempFolder;

const std::string kPython = "/usr/bin/python3";
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const std::string kRecord = "Invoke 9 i:-1";
const std::string kStop = "Invoke 9 i:0";

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct Inhibitor {
    std::string what, who, why, mode;
};

class SchedulerReliabilityTest : public test::SchedulerFixture {
protected:
    struct Planned {
        std::string title;
        std::time_t start, end;
    };

    void SetUp() override {
        if (access(kPython.c_str(), X_OK) != 0 ||
            RunProcess(kPython, {"-c", "import dbusmock"}).exitCode != 0) {
            GTEST_SKIP() << "python3-dbusmock is not installed";
        }
    }

    // The bus stands in for the system bus as well.
    void StartBuses() {
        StartBus();
        m_env.Set("DBUS_SYSTEM_BUS_ADDRESS", m_bus->Address());
    }

    void StartLogind() {
        m_bus->Spawn(kPython, {"-m", "dbusmock", "--template", "logind"},
                     m_bus->Folder().File("logind.out"));
        ASSERT_TRUE(WaitFor([this] {
            return m_connection->interface()->isServiceRegistered(kLogind).value();
        })) << TempFolder::ReadFile(m_bus->Folder().File("logind.out"));
    }

    std::vector<Inhibitor> Inhibitors() {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"),
                 {}, 5000, kLogind, kLogindPath);
        std::vector<Inhibitor> found;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            found.push_back(
                {what.toStdString(), who.toStdString(), why.toStdString(), mode.toStdString()});
        }
        list.endArray();
        return found;
    }

    std::optional<Inhibitor> Held(const std::string& mode) {
        for (const Inhibitor& inhibitor : Inhibitors()) {
            if (inhibitor.mode == mode) {
                return inhibitor;
            }
        }
        return std::nullopt;
    }

    void EmitLogind(const char* signal, bool start) {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
                 {QStringLiteral("org.freedesktop.login1.Manager"), QString::fromLatin1(signal),
                  QStringLiteral("b"), QVariant(QVariantList{start})},
                 5000, kLogind, kLogindPath);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void Configure(const std::string& settings) {
        std::filesystem::create_directories(ConfigFile("Koravia"));
        TempFolder::WriteFile(ConfigFile("Koravia/KoraScheduler.conf"), "[Settings]\n" + settings);
    }

    void Plan(const std::vector<Planned>& events) {
        CItemArray items;
        for (const Planned& planned : events) {
            auto item = std::make_unique<CItem>();
            item->m_strStation = "Station 1";
            item->m_strTitle = planned.title;
            item->m_dtStart = LocalTime(planned.start);
            item->m_dtEnd = LocalTime(planned.end);
            item->m_nTransportStreamId = 1101;
            item->m_nServiceId = 28106;
            item->m_nStatus = EventStatus::on;
            items.push_back(std::move(item));
        }
        WriteSchedule(items);
    }

    std::string Journal() const {
        const std::string path = DataFile("KoraScheduler.journal");
        return std::filesystem::exists(path) ? TempFolder::ReadFile(path) : std::string();
    }
};

// Held from the lead before the start until the end, with the recording in its reason;
// the delay inhibitor all along. Going to sleep stops the recording, saves, notes the
// interruption and lets go; waking takes the inhibitors back.
TEST_F(SchedulerReliabilityTest, KeepsTheMachineAwakeAndStopsCleanlyWhenItSleeps) {
    StartBuses();
    StartLogind();
    StartRecorder();
    Configure("LogindWarningShown=1\nWakeLeadMinutes=0\n");
    const std::time_t now = std::time(nullptr);
    const std::time_t start = now + 4;
    const std::time_t end = now + 9;
    Plan({{"News", start, end}});
    StartScheduler();

    ASSERT_TRUE(WaitFor([this] { return Held("delay").has_value(); })) << Output();
    const Inhibitor delay = *Held("delay");
    EXPECT_EQ(delay.what, "sleep:shutdown");
    EXPECT_EQ(delay.who, "Koravia Scheduler");
    EXPECT_FALSE(Held("block")) << "nothing is due yet";

    ASSERT_TRUE(WaitFor([this] { return Held("block").has_value(); }, 10));
    EXPECT_GE(std::time(nullptr), start);
    const Inhibitor block = *Held("block");
    EXPECT_EQ(block.what, "sleep:shutdown:idle");
    EXPECT_EQ(block.why, "Recording \"News\" on Station 1 until " + UtcText(end, "%H:%M"));
    ASSERT_TRUE(WaitFor([this] {
        const auto calls = Calls();
        return !calls.empty() && calls.back() == kRecord;
    }));

    EmitLogind("PrepareForSleep", true);
    ASSERT_TRUE(WaitFor([this] { return !Held("delay"); })) << "the delay is let go";
    EXPECT_EQ(Calls().back(), kStop);
    EXPECT_EQ(ReadSchedule().at(0)->m_nStatus, EventStatus::active) << "saved before sleep";
    EXPECT_NE(Journal().find("\"outcome\":\"interrupted\""), std::string::npos) << Journal();
    EXPECT_NE(Journal().find("\"title\":\"News\""), std::string::npos);

    EmitLogind("PrepareForSleep", false);
    ASSERT_TRUE(WaitFor([this] { return Held("delay").has_value(); })) << "taken back on resume";
    ASSERT_TRUE(WaitFor([this] { return !Held("block"); }, 15)) << "released after the end";
    EXPECT_GE(std::time(nullptr), end);
    EXPECT_TRUE(Held("delay"));

    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_TRUE(WaitFor([this] { return Inhibitors().empty(); })) << "nothing outlives it";
}

// The next wake-up (the next start minus the lead) as a property with change signals, on
// the command line and in the file for the shutdown hook; overlapping events listed on the
// bus and told on standard error, and kept.
TEST_F(SchedulerReliabilityTest, NextWakeupAndConflicts) {
    StartBuses();
    Configure("LogindWarningShown=1\nWakeWarningShown=1\n");
    // Starts on whole minutes, as event files and cancel requests name them.
    const std::time_t first = (std::time(nullptr) / 60 + 61) * 60;
    Plan({{"Touching", first + 3000, first + 3600}});
    m_bus->Spawn("/usr/bin/dbus-monitor",
                 {"--address", m_bus->Address(),
                  "type='signal',interface='org.freedesktop.DBus.Properties',member='"
                  "PropertiesChanged'"},
                 m_bus->Folder().File("monitor.out"));
    StartScheduler();
    // Event files, so that a cancel request names the start as exactly as they do.
    const auto import = [this](const std::string& title, std::time_t start, std::time_t end) {
        test::EventFileText event;
        event.title = title;
        SetGuideTimes(event, start, end);
        const std::string path = m_bus->Folder().File(title + ".tvpi");
        TempFolder::WriteFile(path, event.Text());
        return Run({path}).exitCode;
    };
    ASSERT_EQ(import("First", first, first + 1800), 0);

    const auto property = [this] {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("KoraScheduler.Schedule"), QStringLiteral("NextWakeup")});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toLongLong();
    };
    const qlonglong wakeup = first - 180; // the default lead: 3 minutes
    ASSERT_TRUE(WaitFor([&] { return property() == wakeup; })) << property() << Output();
    const ProcessResult printed = Run({"--next-wakeup"});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, std::to_string(wakeup) + "\n");
    EXPECT_EQ(TempFolder::ReadFile(DataFile("KoraScheduler.wakeup")),
              std::to_string(wakeup) + "\n");

    // An event that overlaps the first.
    ASSERT_EQ(import("Overlapping", first + 1200, first + 3000), 0);
    ASSERT_TRUE(WaitFor([this] { return States().size() == 3; })) << EventsJson();
    const QDBusMessage conflicts =
        Call(QStringLiteral("KoraScheduler.Schedule"), QStringLiteral("Conflicts"));
    const QJsonArray list =
        QJsonDocument::fromJson(conflicts.arguments().value(0).toString().toUtf8())
            .object()
            .value("conflicts")
            .toArray();
    ASSERT_EQ(list.size(), 1) << conflicts.arguments().value(0).toString().toStdString();
    EXPECT_EQ(list[0].toObject().value("first").toObject().value("title").toString(), "First");
    EXPECT_EQ(list[0].toObject().value("second").toObject().value("title").toString(),
              "Overlapping");
    // As the README documents it: each event with its station, title, start and end, and
    // where the two overlap, all as local times (UTC here).
    const auto stamp = [](std::time_t t) { return "\"" + UtcText(t, "%Y-%m-%d %H:%M:%S") + "\""; };
    EXPECT_EQ(conflicts.arguments().value(0).toString().toStdString(),
              "{\"conflicts\":[{\"first\":{\"station\":\"Station 1\",\"title\":\"First\","
              "\"start\":" +
                  stamp(first) + ",\"end\":" + stamp(first + 1800) +
                  "},\"second\":{\"station\":\"Station 1\",\"title\":\"Overlapping\","
                  "\"start\":" +
                  stamp(first + 1200) + ",\"end\":" + stamp(first + 3000) + "},\"from\":" +
                  stamp(first + 1200) + ",\"until\":" + stamp(first + 1800) + "}]}");
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("Overlapping recordings: Station 1 \"First\"") != std::string::npos;
    })) << Output();
    EXPECT_NE(Output().find("overlaps Station 1 \"Overlapping\""), std::string::npos) << Output();
    EXPECT_EQ(States().size(), 3u) << "a conflict drops nothing";

    // Cancelling the first (guide times two hours behind) moves the wake-up to the next
    // start, with a change signal, and ends the conflict.
    const QDBusMessage cancelled =
        Call(QStringLiteral("KoraScheduler.IKoraScheduler"), QStringLiteral("CancelEvent"),
             {QStringLiteral("Station 1"), QString::fromStdString(UtcText(first - 7200, "%Y%m%d")),
              QString::fromStdString(UtcText(first - 7200, "%H:%M"))});
    ASSERT_TRUE(cancelled.arguments().value(0).toBool()) << cancelled.errorMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return property() == first + 1200 - 180; })) << property();
    EXPECT_TRUE(WaitFor([&] {
        return TempFolder::ReadFile(m_bus->Folder().File("monitor.out"))
                   .find(std::to_string(first + 1200 - 180)) != std::string::npos;
    })) << TempFolder::ReadFile(m_bus->Folder().File("monitor.out"));
    EXPECT_EQ(QJsonDocument::fromJson(
                  Call(QStringLiteral("KoraScheduler.Schedule"), QStringLiteral("Conflicts"))
                      .arguments()
                      .value(0)
                      .toString()
                      .toUtf8())
                  .object()
                  .value("conflicts")
                  .toArray()
                  .size(),
              0);
    EXPECT_EQ(StopScheduler(), 0) << Output();
}

// A recording that fell into the time the scheduler was stopped is told once at the next
// start and noted as missed; one whose recorder call fails is noted as failed with the
// recorder's message. --journal prints both.
TEST_F(SchedulerReliabilityTest, MissedWhileStoppedAndFailedGoToTheJournal) {
    StartBuses();
    StartRecorder({"--fail", "19=Tuner busy"});
    Configure("LogindWarningShown=1\nWakeWarningShown=1\n");
    const std::time_t now = std::time(nullptr);
    Plan({{"While stopped", now + 5, now + 7}, {"Busy tuner", now + 10, now + 13}});
    StartScheduler();
    ASSERT_TRUE(WaitFor([this] {
        return std::filesystem::exists(DataFile("KoraScheduler.heartbeat"));
    })) << Output();
    ASSERT_EQ(StopScheduler(), 0);
    ASSERT_LT(std::time(nullptr), now + 5) << "the machine is too slow for this test";
    EXPECT_TRUE(Calls().empty());

    while (std::time(nullptr) < now + 8) {
        usleep(100000);
    }
    StartScheduler();
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("While Koravia Scheduler was not running, 1 recording could not "
                             "be made: Station 1 \"While stopped\"") != std::string::npos;
    })) << Output();
    ASSERT_TRUE(WaitFor([this] { return Count(Journal(), "\n") == 2; }, 15)) << Journal();
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_EQ(Count(Output(), "While Koravia Scheduler was not running"), 1u);

    const ProcessResult json = Run({"--journal", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const QJsonArray outcomes = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))
                                    .object()
                                    .value("outcomes")
                                    .toArray();
    ASSERT_EQ(outcomes.size(), 2) << json.out;
    EXPECT_EQ(outcomes[0].toObject().value("outcome").toString(), "missed");
    EXPECT_EQ(outcomes[0].toObject().value("title").toString(), "While stopped");
    EXPECT_EQ(outcomes[0].toObject().value("reason").toString(), "the scheduler was not running");
    EXPECT_EQ(outcomes[1].toObject().value("outcome").toString(), "failed");
    EXPECT_EQ(outcomes[1].toObject().value("title").toString(), "Busy tuner");
    EXPECT_NE(outcomes[1].toObject().value("reason").toString().indexOf("Tuner busy"), -1);

    const ProcessResult text = Run({"--journal"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(Count(text.out, "\n"), 2u) << text.out;
    EXPECT_NE(text.out.find("missed  Station 1  \"While stopped\"  "), std::string::npos)
        << text.out;

    // A damaged line is left out and counted; the rest still prints.
    TempFolder::WriteFile(DataFile("KoraScheduler.journal"), Journal() + "{\"time\":\n\x01\x02\n");
    const ProcessResult damaged = Run({"--journal", "--json"});
    EXPECT_EQ(damaged.exitCode, 0);
    EXPECT_EQ(damaged.out, json.out);
    EXPECT_NE(damaged.err.find("2 damaged lines"), std::string::npos) << damaged.err;
}

// An event that is over before it comes is missed because it came late, not because the
// computer slept or the event never began.
TEST_F(SchedulerReliabilityTest, AnEventThatArrivesAfterItsEndIsSaidToHaveDoneSo) {
    StartBus();
    Configure("LogindWarningShown=1\nWakeWarningShown=1\n");
    StartScheduler();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // a tick has run
    TempFolder::WriteFile(DataFile("e.tvpi"), test::EventFileText{}.Text()); // 2004
    EXPECT_EQ(Run({DataFile("e.tvpi")}).exitCode, 0);
    ASSERT_TRUE(WaitFor([this] { return Count(Journal(), "\n") == 1; })) << Journal();
    EXPECT_NE(Journal().find("\"outcome\":\"missed\""), std::string::npos) << Journal();
    EXPECT_NE(Journal().find("\"reason\":\"it arrived after its end\""), std::string::npos)
        << Journal();
    // The journal line is written before the notice is printed, so wait for that too.
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("KoraScheduler: Event already over: Station 1 \"News\" 22:15-23:00 "
                             "arrived after its end, so it could not be recorded.") !=
               std::string::npos;
    })) << Output();
    EXPECT_EQ(StopScheduler(), 0);
}

// Without logind the user is told once, ever, what an administrator can do; the scheduler
// goes on.
TEST_F(SchedulerReliabilityTest, NoLogindIsToldOnceWithTheRuleToInstall) {
    StartBuses(); // a system bus without logind on it
    Configure("WakeWarningShown=1\n");
    StartScheduler();
    ASSERT_TRUE(WaitFor([this] {
        return Output().find("cannot keep this computer awake") != std::string::npos;
    })) << Output();
    EXPECT_NE(Output().find("49-korascheduler-inhibit.rules"), std::string::npos) << Output();
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_NE(
        TempFolder::ReadFile(ConfigFile("Koravia/KoraScheduler.conf")).find("LogindWarningShown=1"),
        std::string::npos);
    StartScheduler();
    EXPECT_EQ(Call(QStringLiteral("KoraScheduler.Schedule"), QStringLiteral("ListEvents")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_EQ(Count(Output(), "cannot keep this computer awake"), 1u) << Output();
}

// --test-wake says what the platform did with the wake-up: accepted (and then it waits for
// it) or refused, with what to do instead. Which one depends on the machine.
TEST(ReliabilityCommands, TestWakeAndAJournalThatCannotBeRead) {
    const std::string program = std::string(KORA_BINARY_DIR) + "/KoraScheduler";
    const ProcessResult wake = RunProcess(program, {"--test-wake", "1"});
    if (wake.exitCode == 0) {
        EXPECT_NE(wake.out.find("Accepted: the computer wakes from suspend at "),
                  std::string::npos);
        EXPECT_NE(wake.out.find("The wake-up went off at "), std::string::npos) << wake.out;
    } else {
        EXPECT_EQ(wake.exitCode, 1);
        EXPECT_NE(wake.err.find("KoraScheduler: this computer refused the wake-up: "),
                  std::string::npos)
            << wake.err;
        EXPECT_NE(wake.err.find("shutdown hook"), std::string::npos);
    }

    TempFolder temp;
    std::filesystem::create_directories(temp.File("KoraScheduler.journal"));
    const ProcessResult journal =
        RunProcess(program, {"--journal"}, {{"XDG_DATA_HOME", temp.path()}});
    EXPECT_EQ(journal.exitCode, 1);
    EXPECT_NE(journal.err.find("cannot read the journal: it is a folder"), std::string::npos)
        << journal.err;
    const ProcessResult none =
        RunProcess(program, {"--journal", "--json"}, {{"XDG_DATA_HOME", temp.path() + "/empty"}});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "{\"outcomes\":[]}\n");
}

} // namespace
} // namespace kora

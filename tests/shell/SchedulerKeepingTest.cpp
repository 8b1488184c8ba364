// Nothing handed to the scheduler is lost: one scheduler per user (a second start hands
// over to the first), files never go to an automation start, changes are saved within
// seconds, and a damaged schedule file is kept aside with what could be read of it.
#include "store/ScheduleWriter.h"
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace kora {
namespace {

using test::EventFileText;
using test::ProcessResult;
using test::TempFolder;

// ("S", 3) gives "S3". Appended, not "S" + std::to_string(3): GCC 12 at -O3 misreads the
// insert at the front of a temporary as an overlapping copy (-Wrestrict, its bug 105329).
std::string Numbered(const char* prefix, int number, const char* suffix = "") {
    std::string text = prefix;
    text += std::to_string(number);
    text += suffix;
    return text;
}

class SchedulerKeepingTest : public test::SchedulerFixture {
protected:
    // An event file for a programme tomorrow on this station, in the data folder.
    std::string EventFile(const std::string& name, const std::string& station) {
        EventFileText event;
        event.station = station;
        const std::time_t tomorrow = std::time(nullptr) + 86400;
        SetGuideTimes(event, tomorrow, tomorrow + 3600);
        TempFolder::WriteFile(DataFile(name), event.Text());
        return DataFile(name);
    }

    std::vector<std::string> Stations() {
        std::vector<std::string> stations;
        for (const auto& item : ReadSchedule()) {
            stations.push_back(item->m_strStation);
        }
        return stations;
    }

    // Events stored in the schedule file, station "S1" to "Sn".
    CItemArray Events(int count) {
        CItemArray items;
        for (int i = 1; i <= count; ++i) {
            auto item = std::make_unique<CItem>();
            item->m_strStation = Numbered("S", i);
            item->m_strTitle = Numbered("Title ", i);
            item->m_dtStart = LocalTime(std::time(nullptr) + 86400 * i);
            item->m_dtEnd = LocalTime(std::time(nullptr) + 86400 * i + 3600);
            item->m_nStatus = EventStatus::on;
            items.push_back(std::move(item));
        }
        return items;
    }

    // Files beside the schedule whose names start with `prefix`.
    std::vector<std::string> Beside(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(DataFile(""))) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    bool Owned(const char* name) {
        return m_connection->interface()->isServiceRegistered(name).value();
    }
};

TEST_F(SchedulerKeepingTest, ASecondStartHandsOverToTheFirst) {
    StartBus();
    const pid_t first = StartScheduler({"--headless"});
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    } cases[] = {
        {{"--headless"}, 1, "KoraScheduler: a scheduler already runs for this user"},
        {{"/tray"}, 1, "KoraScheduler: a scheduler already runs for this user"},
        {{"--headless", "/TRAY"}, 1, "KoraScheduler: a scheduler already runs for this user"},
        // A plain start brings the running one's window to the front (this one has none).
        {{}, 0, ""},
        // Mistyped words start nothing at all.
        {{"-l"}, 2, "KoraScheduler: unknown switch '-l'"},
        {{"-list"}, 2, "(did you mean --list?)"},
        {{"-version"}, 2, "(did you mean --version?)"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Run(c.arguments);
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(result.exitCode, c.exitCode) << shown << ": " << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << shown << ": " << result.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(result.err, "") << shown;
        }
    }
    // Files go to the first, also from a --headless start.
    Run({"--headless", EventFile("a.tvpi", "A")});
    Run({EventFile("b.tvpi", "B")});
    EXPECT_TRUE(WaitFor([this] { return States().size() == 2; })) << EventsJson();
    EXPECT_EQ(m_scheduler, first);
    EXPECT_EQ(StopScheduler(), 0) << Output();
    EXPECT_EQ(Stations(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(SchedulerKeepingTest, OfStartsAtTheSameMomentOneKeepsTheSchedule) {
    StartBus();
    std::vector<pid_t> starts;
    for (int i = 0; i < 4; ++i) {
        const std::string file = EventFile(Numbered("e", i, ".tvpi"), Numbered("S", i));
        starts.push_back(m_bus->Spawn(kProgram, {"--headless", file},
                                      m_bus->Folder().File(Numbered("start", i, ".out"))));
    }
    // Three hand their file over and end; one stays.
    std::vector<pid_t> running;
    for (const pid_t pid : starts) {
        const int status = m_bus->WaitForExit(pid, 20);
        if (status == -2) {
            running.push_back(pid);
        } else {
            EXPECT_EQ(status, 0) << "a start that lost the race hands its file over";
        }
    }
    ASSERT_EQ(running.size(), 1u);
    m_scheduler = running.front();
    EXPECT_TRUE(WaitFor([this] { return States().size() == 4; })) << EventsJson();
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_EQ(ReadSchedule().size(), 4u);
}

TEST_F(SchedulerKeepingTest, FilesNeverGoToAnAutomationStart) {
    m_userServices = true;
    StartBus();
    ASSERT_EQ(Run({"-Register"}).exitCode, 0);
    // An automation start owns KoraScheduler.Document: an empty schedule, never saved.
    const pid_t automation = StartScheduler({"-Embedding"});

    // The desktop's Open has the bus start a scheduler that keeps the schedule.
    QDBusMessage open =
        QDBusMessage::createMethodCall("org.koravia.KoraScheduler", "/org/koravia/KoraScheduler",
                                       "org.freedesktop.Application", "Open");
    open << QStringList{QString::fromStdString("file://" + EventFile("a.tvpi", "A"))}
         << QVariantMap();
    EXPECT_EQ(m_connection->call(open, QDBus::Block, 20000).type(), QDBusMessage::ReplyMessage);
    const QDBusReply<QString> owner =
        m_connection->interface()->serviceOwner("org.koravia.KoraScheduler");
    ASSERT_TRUE(owner.isValid());
    const pid_t keeper =
        static_cast<pid_t>(m_connection->interface()->servicePid(owner.value()).value());

    // The command line hands its files to that one, never to the automation start.
    EXPECT_EQ(Run({"--headless", EventFile("b.tvpi", "B")}).exitCode, 0);
    EXPECT_EQ(Run({EventFile("c.tvpi", "C")}).exitCode, 0);
    ASSERT_EQ(kill(keeper, SIGTERM), 0);
    EXPECT_TRUE(WaitFor([keeper] { return kill(keeper, 0) != 0; }, 15));
    EXPECT_EQ(Stations(), (std::vector<std::string>{"A", "B", "C"}));
    m_scheduler = automation;
    EXPECT_EQ(EventsJson(), "{\"events\":[]}") << "the automation start got nothing";
    EXPECT_EQ(StopScheduler(), 0);
}

TEST_F(SchedulerKeepingTest, AFileThatCannotBeReadIsNotHandedOver) {
    StartBus();
    StartScheduler();
    std::filesystem::create_directories(DataFile("folder.tvpi"));
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {DataFile("missing.tvpi"), ": cannot hand it to the running scheduler: No such file or "
                                   "directory\n"},
        {DataFile("folder.tvpi"), ": cannot hand it to the running scheduler: it is not a file\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Run({c.file, EventFile("a.tvpi", "A")});
        EXPECT_EQ(result.exitCode, 1) << c.file;
        EXPECT_EQ(result.err, "KoraScheduler: " + c.file + c.why);
    }
    EXPECT_TRUE(WaitFor([this] { return States().size() == 1; })) << "the good file still goes";
    EXPECT_EQ(StopScheduler(), 0);
}

// A change a caller has been answered for is on disk: a kill right after the answer loses
// nothing. (Saves are a few milliseconds even for a long schedule.)
TEST_F(SchedulerKeepingTest, AnsweredChangesAreSavedAtOnce) {
    StartBus();
    StartScheduler();
    std::vector<QString> commands;
    for (int i = 0; i < 20; ++i) {
        const std::string file = EventFile(Numbered("e", i, ".tvpi"), Numbered("S", i));
        commands.push_back(QString::fromStdString("[Open(\"" + file + "\")]"));
    }
    for (const QString& command : commands) {
        Call("KoraScheduler.System", "Execute", {command});
    }
    // The files are read once the calls are answered, before any later call is: the
    // listing that shows them comes after their save.
    ASSERT_EQ(States().size(), 20u);
    EXPECT_EQ(StopScheduler(SIGKILL), -1);
    EXPECT_EQ(ReadSchedule().size(), 20u);

    // An addition, answered, then killed at once.
    StartScheduler();
    EventFileText added;
    const std::time_t tomorrow = std::time(nullptr) + 86400;
    SetGuideTimes(added, tomorrow, tomorrow + 600);
    added.station = "Added";
    const QDBusMessage reply =
        Call("KoraScheduler.Schedule", "AddEvent",
             {QString::fromStdString(added.station), QString::fromStdString(added.startDate),
              QString::fromStdString(added.startTime), QString::fromStdString(added.endDate),
              QString::fromStdString(added.endTime), QString::fromStdString(added.rfChannel),
              QString::fromStdString(added.title), QString()});
    ASSERT_TRUE(reply.arguments().value(0).toBool()) << reply.errorMessage().toStdString();
    EXPECT_EQ(StopScheduler(SIGKILL), -1);
    EXPECT_EQ(ReadSchedule().size(), 21u);
}

TEST_F(SchedulerKeepingTest, ADamagedScheduleIsKeptAsideWithWhatCouldBeRead) {
    StartBus();
    const std::string whole = ScheduleWriter::Write(Events(5));
    const struct {
        const char* name;
        std::string bytes;
        std::size_t kept;
        const char* said;
    } cases[] = {
        {"CutInTheFifthEvent", whole.substr(0, whole.size() - 5), 4,
         "The 4 events read before the damage were kept."},
        {"Garbage", "this is no schedule at all", 0, "No event could be read from it."},
    };
    for (const auto& c : cases) {
        for (const std::string& old : Beside("KoraScheduler.tvpi")) {
            std::filesystem::remove(old);
        }
        TempFolder::WriteFile(SchedulePath(), c.bytes);
        StartScheduler();
        // Told on standard error once the scheduler runs (a box in the window).
        ASSERT_TRUE(WaitFor([this] {
            return Output().find("could not be read") != std::string::npos;
        })) << c.name
            << ": " << Output();
        const std::vector<std::string> copies = Beside("KoraScheduler.tvpi.damaged-");
        ASSERT_EQ(copies.size(), 1u) << c.name;
        EXPECT_EQ(TempFolder::ReadFile(copies[0]), c.bytes) << "the damaged file, as it was";
        const std::string told = "KoraScheduler: The schedule file " + SchedulePath() +
                                 " could not be read: Unexpected file format.; It was kept as " +
                                 copies[0] + ". " + c.said;
        // Waited for whole: the first words can be read before the line is complete.
        EXPECT_TRUE(WaitFor([this, &told] { return Output().find(told) != std::string::npos; }))
            << told << "\n"
            << Output();
        EXPECT_EQ(States().size(), c.kept) << c.name;
        if (c.kept > 0) {
            EXPECT_TRUE(WaitFor([this, &c] {
                return std::filesystem::exists(SchedulePath()) && ReadSchedule().size() == c.kept;
            })) << "what was read whole is written anew";
        }
        EXPECT_EQ(StopScheduler(SIGKILL), -1);
    }
}

TEST_F(SchedulerKeepingTest, ACrashLetsTheNextStartKeepTheSchedule) {
    StartBus();
    StartScheduler();
    EXPECT_EQ(StopScheduler(SIGKILL), -1);
    // The lock went with the process.
    StartScheduler({"--headless", EventFile("a.tvpi", "A")});
    EXPECT_TRUE(WaitFor([this] { return States().size() == 1; })) << Output();
    EXPECT_EQ(StopScheduler(), 0);
}

} // namespace
} // namespace kora

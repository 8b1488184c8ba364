// Starting and ending the scheduler: its files, its switches, the automation start, the
// registration, and the failures a user can meet on the way.
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

#include <filesystem>
#include <sys/stat.h>

#include <QDBusConnectionInterface>

namespace kora {
namespace {

using test::EventFileText;
using test::TempFolder;

class SchedulerLifeTest : public test::SchedulerFixture {};

// A first run with no schedule file and no change; the checks below show that it saves nothing,
// prints nothing and installs nothing.
TEST_F(SchedulerLifeTest, AFirstStartHasAnEmptyScheduleAndWritesNothingWithoutAChange) {
    StartBus();
    StartScheduler();
    EXPECT_EQ(EventsJson(), "{\"events\":[]}");
    EXPECT_EQ(StopScheduler(SIGTERM), 0) << Output();
    // No change was made, so stopping with SIGTERM must not create the schedule file: a save
    // happens only after a modification.
    EXPECT_FALSE(std::filesystem::exists(SchedulePath()));
    EXPECT_EQ(Output(), "");
    // A build folder's program is tried, not installed: it leaves nothing in the home
    // folder that would start it later (no autostart entry, although AutoStart is on by
    // default; no desktop or D-Bus files). The installation's own check shows the entry.
    EXPECT_FALSE(std::filesystem::exists(ConfigFile("autostart")));
    // Each name is a folder under the data home that a registration fills; none of them may appear
    // after a plain run.
    for (const char* registered : {"applications", "dbus-1", "mime", "icons"}) {
        EXPECT_FALSE(std::filesystem::exists(DataFile(registered))) << registered;
    }
}

TEST_F(SchedulerLifeTest, EverySignalOfTheSessionEndSavesAModifiedSchedule) {
    StartBus();
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    // Each signal gets its own run. Removing the schedule first means the size check proves that
    // this run saved it, not an earlier one.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::filesystem::remove(SchedulePath());
        StartScheduler({"--headless", DataFile("e.tvpi")}); // no instance: it opens the file
        // ASSERT ends the test if the import never shows, because the stop and the schedule check
        // depend on it.
        ASSERT_TRUE(WaitFor([this] { return States().size() == 1; })) << EventsJson();
        EXPECT_EQ(StopScheduler(signal), 0) << Output();
        EXPECT_EQ(ReadSchedule().size(), 1u) << "signal " << signal;
        // Once the process has exited, it no longer holds the document name on the bus.
        EXPECT_FALSE(m_connection->interface()->isServiceRegistered("KoraScheduler.Document"));
    }
}

TEST_F(SchedulerLifeTest, TraySwitchAnywhereInAnyCase) {
    StartBus();
    // Each case pairs the arguments with the expected TrayMode. The switch is recognised with a
    // slash prefix, in any letter case and after another switch, but not with a single dash.
    const struct {
        std::vector<std::string> args;
        bool tray;
    } cases[] = {
        {{"--headless", "/TRAY"}, true},
        {{"--headless", "-p", "/Tray"}, true},
        {{"--headless", "-tray"}, false},
        {{"--headless"}, false},
    };
    for (const auto& c : cases) {
        StartScheduler(c.args);
        // TrayMode is read through the standard Properties interface; the value comes back wrapped
        // in a QDBusVariant and is unwrapped twice before toBool.
        const QDBusMessage reply =
            Call("org.freedesktop.DBus.Properties", "Get", {"KoraScheduler.Schedule", "TrayMode"});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toBool(), c.tray)
            << c.args.back();
        EXPECT_EQ(StopScheduler(), 0);
    }
}

TEST_F(SchedulerLifeTest, RegisterAndUnregister) {
    StartBus();
    // Paths relative to the data home that the registration must create and the unregistration
    // must remove again.
    const std::vector<std::string> files = {
        "applications/org.koravia.KoraScheduler.desktop",
        "mime/packages/KoraScheduler.xml",
        "icons/hicolor/scalable/apps/org.koravia.KoraScheduler.svg",
        "icons/hicolor/scalable/mimetypes/application-x-tvpi.svg",
        "icons/hicolor/scalable/actions/kora-event.svg",
        "icons/hicolor/scalable/actions/kora-event-off.svg",
        "icons/hicolor/scalable/actions/kora-event-active.svg",
        "dbus-1/services/KoraScheduler.Document.service",
        "dbus-1/services/org.koravia.KoraScheduler.service",
    };
    // Registration runs as its own short-lived process; its stderr is printed if it fails.
    const auto registered = Run({"-Register"});
    EXPECT_EQ(registered.exitCode, 0) << registered.err;
    for (const std::string& file : files) {
        EXPECT_TRUE(std::filesystem::exists(DataFile(file))) << file;
    }
    // Registering only writes files; it leaves no process holding the document name.
    EXPECT_FALSE(m_connection->interface()->isServiceRegistered("KoraScheduler.Document"));

    const std::string desktop =
        TempFolder::ReadFile(DataFile("applications/org.koravia.KoraScheduler.desktop"));
    // The desktop entry runs the program's own path with %F, so several files arrive in one start.
    EXPECT_NE(desktop.find("Exec=" + kProgram + " %F\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("DBusActivatable=true\n"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-tvpi;\n"), std::string::npos);
    // The validator is run only where it is installed, and it must accept the file without
    // printing any warning.
    if (access("/usr/bin/desktop-file-validate", X_OK) == 0) {
        const auto valid =
            test::RunProcess("/usr/bin/desktop-file-validate",
                             {DataFile("applications/org.koravia.KoraScheduler.desktop")});
        EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "");
    }
    // The document service is started with -Embedding, the same switch as the automation start
    // below.
    EXPECT_EQ(TempFolder::ReadFile(DataFile("dbus-1/services/KoraScheduler.Document.service")),
              "[D-BUS Service]\nName=KoraScheduler.Document\nExec=" + kProgram + " -Embedding\n");

    // Written only when the content differs: a second registration leaves the files be.
    struct stat before {};
    // Replacing the file would give it a new inode, so an equal st_ino shows that the second
    // registration, spelt /regserver here, did not replace it.
    stat(DataFile(files[0]).c_str(), &before);
    EXPECT_EQ(Run({"/regserver"}).exitCode, 0);
    struct stat after {};
    stat(DataFile(files[0]).c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // The unregistration switch in upper case is accepted as well.
    const auto unregistered = Run({"-UNREGISTER"});
    EXPECT_EQ(unregistered.exitCode, 0) << unregistered.err;
    for (const std::string& file : files) {
        EXPECT_FALSE(std::filesystem::exists(DataFile(file))) << file;
    }
    // Unregistering must not create an empty schedule as a side effect.
    EXPECT_FALSE(std::filesystem::exists(SchedulePath()));
}

TEST_F(SchedulerLifeTest, AnAutomationStartNeverTouchesTheSchedule) {
    m_userServices = true;
    StartBus();
    ASSERT_EQ(Run({"-Register"}).exitCode, 0);
    CItemArray items;
    items.push_back(std::make_unique<CItem>());
    items[0]->m_strStation = "Station 1";
    // A one-event schedule is stored, so any save by an automation instance would change the text
    // compared at the end.
    WriteSchedule(items);
    const std::string stored = TempFolder::ReadFile(SchedulePath());

    // A caller that asks the bus for the name has the bus start an automation instance;
    // it serves an empty schedule and ends when its caller has left.
    const auto listed =
        test::RunProcess("/usr/bin/gdbus", {"call", "--session", "--dest", "KoraScheduler.Document",
                                            "--object-path", "/KoraScheduler/Document", "--method",
                                            "KoraScheduler.Schedule.ListEvents"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The empty list shows that the instance the bus started did not load the stored schedule.
    EXPECT_EQ(listed.out, "('{\"events\":[]}',)\n");
    // The name must vanish from the bus within 15 seconds of gdbus exiting.
    EXPECT_TRUE(WaitFor(
        [this] {
            return !m_connection->interface()
                        ->isServiceRegistered("KoraScheduler.Document")
                        .value();
        },
        15))
        << "the automation instance did not end after its caller left";

    // One that is started by hand and changes its empty schedule saves nothing either.
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    // Started by hand with -Embedding. The options file is read before any change, so the check
    // after the stop shows that it was not rewritten.
    StartScheduler({"-Embedding"});
    const std::string options = TempFolder::ReadFile(ConfigFile("Koravia/KoraScheduler.conf"));
    EXPECT_EQ(Call("KoraScheduler.System", "Execute",
                   {"[Open(\"" + QString::fromStdString(DataFile("e.tvpi")) + "\")]"})
                  .type(),
              QDBusMessage::ReplyMessage);
    // The import took effect in memory, yet neither the schedule nor the options reach the disk.
    EXPECT_TRUE(WaitFor([this] { return States().size() == 1; })) << EventsJson();
    EXPECT_EQ(StopScheduler(SIGTERM), 0);
    EXPECT_EQ(TempFolder::ReadFile(SchedulePath()), stored);
    EXPECT_EQ(TempFolder::ReadFile(ConfigFile("Koravia/KoraScheduler.conf")), options);
    // An automation instance creates no autostart entry either.
    EXPECT_FALSE(
        std::filesystem::exists(ConfigFile("autostart/org.koravia.KoraScheduler.desktop")));
}

TEST_F(SchedulerLifeTest, WithoutASessionBusTheOleMessageAndStatusOne) {
    // Two ways to lack a bus: an address that points nowhere, and no address at all. Each case has
    // its own explanation in the message.
    const struct {
        const char* address;
        const char* why;
    } cases[] = {
        {"unix:path=/nonexistent/bus",
         "(the one at unix:path=/nonexistent/bus cannot be reached: "},
        {"", "(DBUS_SESSION_BUS_ADDRESS is not set and there is no socket at "},
    };
    // An empty runtime folder leaves no default socket for the program to fall back on.
    const TempFolder runtime; // no bus socket in there
    m_env.Set("XDG_RUNTIME_DIR", runtime.path());
    for (const auto& c : cases) {
        m_env.Set("DBUS_SESSION_BUS_ADDRESS", c.address);
        const auto result = test::RunProcess(kProgram, {"--headless"});
        EXPECT_EQ(result.exitCode, 1);
        // The original's text first, then what a user can act on.
        const std::string ole = "KoraScheduler: OLE initialization failed.  Make sure that the "
                                "OLE libraries are the correct version.\n"
                                "KoraScheduler: no D-Bus session bus was found ";
        // rfind with position 0 matches only at the start, so stderr must begin with this text.
        EXPECT_EQ(result.err.rfind(ole, 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        // Every case ends with the same advice on how to start the program.
        EXPECT_NE(result.err.find("); start KoraScheduler in a desktop session, or under "
                                  "dbus-run-session\n"),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(SchedulerLifeTest, ASaveThatFailsIsShownAndLeavesTheDiskAsItWas) {
    StartBus();
    // A folder where the schedule file should be: it cannot be read, nor replaced.
    std::filesystem::create_directories(SchedulePath());
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    StartScheduler({"--headless", DataFile("e.tvpi")});
    ASSERT_TRUE(WaitFor([this] { return States().size() == 1; })) << EventsJson();
    // Exit status 1 reports the failed save, and the output names the schedule path.
    EXPECT_EQ(StopScheduler(SIGTERM), 1);
    EXPECT_NE(Output().find("KoraScheduler: An error occurred while accessing " + SchedulePath()),
              std::string::npos)
        << Output();
    // The path is still a directory, so the failed save removed nothing.
    EXPECT_TRUE(std::filesystem::is_directory(SchedulePath()));
}

} // namespace
} // namespace kora

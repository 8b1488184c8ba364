// The session ends (SIGTERM) while a window of the scheduler is open: every open dialog
// and box is left as Cancel would leave it, and then the one exit runs: the schedule,
// the window's placement, the options and the autostart entry are written, and the
// program ends with its status. The program runs with its windows on the offscreen
// platform, driven by the probe (tests/ui/probe), on a private bus.
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

#include <cstdio>
#include <filesystem>
#include <thread>

namespace kora {
namespace {

using test::EventFileText;
using test::TempFolder;

const std::string kProbe = std::string(KORA_BINARY_DIR) + "/tests/ui/kora-session-probe";

struct SessionEndCase {
    const char* name;
    std::vector<std::string> arguments; // "GOOD" and "BAD" stand for event files
    const char* settings;               // more of [Settings]
    const char* open;                   // KORA_PROBE_OPEN
    bool scheduled;                     // one event in the schedule file before the start
    bool handOverBad;                   // a bad event file over the bus once it runs
    const char* modal;                  // the window open when the signal came
    int exitCode;
    std::size_t events;     // in the schedule file afterwards
    bool placement;         // the moved window's placement is written
    const char* extra = ""; // more of the probe's environment, "NAME=value"
};

void PrintTo(const SessionEndCase& c, std::ostream* out) {
    *out << c.name;
}

// clang-format off
const SessionEndCase kCases[] = {
    {"FailedImportAtStart", {"BAD"}, "ShowWelcome=0\n", "", false, false, "QMessageBox", 0, 0, false},
    {"FailedImportHandedOver", {}, "ShowWelcome=0\n", "", false, true, "QMessageBox", 0, 0, true},
    {"NewEvent", {}, "ShowWelcome=0\n", "create", true, false, "kora::NewEventDialog", 0, 1, true},
    {"About", {}, "ShowWelcome=0\n", "about", true, false, "kora::AboutDialog", 0, 1, true},
    {"AboutAndASecondSignal", {}, "ShowWelcome=0\n", "about", true, false, "kora::AboutDialog", 0, 1,
     true, "KORA_PROBE_SIGNALS=2"},
    {"Options", {}, "ShowWelcome=0\n", "options", true, false, "kora::OptionsSheet", 0, 1, true},
    {"WelcomeAtAStartWithAFile", {"GOOD"}, "", "", false, false, "kora::WelcomeDialog", 0, 1, false},
    {"AskOnExit", {"GOOD"}, "ShowWelcome=0\n", "exit", false, false, "QMessageBox", 0, 1, true},
    // The guide is a window beside the main one, no dialog: nothing modal is open.
    {"Guide", {}, "ShowWelcome=0\n", "guide", true, false, "none", 0, 1, true,
     "KORA_PROBE_QUIET_MS=1000"},
    {"ChangeEventWritesNothing", {}, "ShowWelcome=0\n", "change", true, false,
     "kora::ChangeEventDialog", 0, 1, true, "KORA_PROBE_EDIT=1"},
    // The schedule cannot be written (a file size limit below its size): the Exit's
    // failure box is open; the session's end tries again, says why on standard error
    // and leaves the file as it was.
    {"FailedSaveAtExit", {}, "ShowWelcome=0\nAskOnExit=0\n", "turnoff-exit", true, false,
     "QMessageBox", 1, 1, true, "KORA_PROBE_FSIZE=4096"},
    // The first start on a machine whose logind refuses: the warning is no box (nothing
    // is open when the session ends) and stays in the status bar.
    {"FirstStartWithoutLogind", {}, "ShowWelcome=0\nLogindWarningShown=0\n", "", true, false,
     "none", 0, 1, true, "KORA_PROBE_QUIET_MS=1500"},
};
// clang-format on

std::string CaseName(const ::testing::TestParamInfo<SessionEndCase>& info) {
    return info.param.name;
}

class SessionEndTest : public test::SchedulerFixture,
                       public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEndTest, TheOneExitRunsWhateverWindowIsOpen) {
    const SessionEndCase& c = GetParam();
    StartBus();
    std::filesystem::create_directories(ConfigFile("Koravia"));
    const std::string settings = c.settings;
    TempFolder::WriteFile(ConfigFile("Koravia/KoraScheduler.conf"),
                          std::string("[Settings]\nWakeWarningShown=1\n") +
                              (settings.find("LogindWarningShown") == std::string::npos
                                   ? "LogindWarningShown=1\n"
                                   : "") +
                              settings);
    // A system bus without logind: it refuses, whatever the machine has.
    m_env.Set("DBUS_SYSTEM_BUS_ADDRESS", m_bus->Address());
    const std::time_t tomorrow = std::time(nullptr) + 86400;
    EventFileText good;
    SetGuideTimes(good, tomorrow, tomorrow + 3600);
    TempFolder::WriteFile(DataFile("good.tvpi"), good.Text());
    TempFolder::WriteFile(DataFile("bad.tvpi"), "<tvpi><event>");
    if (c.scheduled) {
        CItemArray items;
        items.push_back(std::make_unique<CItem>());
        items[0]->m_strStation = "Station 1";
        items[0]->m_strTitle = "News";
        items[0]->m_strDescription = std::string(5000, 'x'); // beyond the size limit
        items[0]->m_dtStart = LocalTime(tomorrow);
        items[0]->m_dtEnd = LocalTime(tomorrow + 3600);
        items[0]->m_nStatus = EventStatus::on;
        WriteSchedule(items);
    }
    const std::string before = c.scheduled ? TempFolder::ReadFile(SchedulePath()) : std::string();

    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(DataFile(argument == "GOOD" ? "good.tvpi" : "bad.tvpi"));
    }
    m_env.Set("QT_QPA_PLATFORM", "offscreen");
    m_env.Set("KORA_PROBE_MOVE", "131,97");
    m_env.Set("KORA_PROBE_OPEN", c.open);
    for (const char* name : {"KORA_PROBE_SIGNALS", "KORA_PROBE_EDIT", "KORA_PROBE_FSIZE"}) {
        m_env.Unset(name);
    }
    if (*c.extra != '\0') {
        const std::string extra = c.extra;
        m_env.Set(extra.substr(0, extra.find('=')), extra.substr(extra.find('=') + 1));
    }
    m_program = kProbe;
    // The Welcome page opens before the names are taken at a first update; its row
    // waits for the probe's signal instead.
    StartScheduler(arguments, c.handOverBad);
    if (c.handOverBad) {
        Call("KoraScheduler.System", "Execute",
             {QString::fromStdString("[Open(\"" + DataFile("bad.tvpi") + "\")]")});
    }
    const int status = m_bus->WaitForExit(m_scheduler, 20);
    m_scheduler = -1;
    EXPECT_EQ(status, c.exitCode) << Output();
    EXPECT_NE(Output().find(std::string("probe: modal ") + c.modal), std::string::npos) << Output();

    if (c.events == 0) {
        EXPECT_FALSE(std::filesystem::exists(SchedulePath())) << "nothing changed: nothing written";
    } else if (const CItemArray stored = ReadSchedule(); stored.size() != c.events) {
        ADD_FAILURE() << stored.size() << " events: " << Output();
    } else if (c.scheduled) {
        EXPECT_EQ(stored[0]->m_nStatus, EventStatus::on) << "what the open window held is dropped";
    }
    if (c.exitCode != 0) {
        EXPECT_EQ(TempFolder::ReadFile(SchedulePath()), before) << "the file is as it was";
        EXPECT_NE(Output().find("KoraScheduler: Disk full while accessing "), std::string::npos)
            << "the failure is told on standard error: " << Output();
    }
    const std::string stored = TempFolder::ReadFile(ConfigFile("Koravia/KoraScheduler.conf"));
    if (settings.find("LogindWarningShown=0") != std::string::npos) {
        EXPECT_NE(Output().find("probe: warning Cannot keep this computer awake"),
                  std::string::npos)
            << Output();
        EXPECT_NE(stored.find("LogindWarningShown=1"), std::string::npos) << "told once";
    }
    if (c.placement) {
        // Where the probe moved the window (its frame, a few pixels off under the
        // offscreen platform), not the placement that the start wrote back.
        const std::string prefix = "Position=\"0,1,-1,-1,-1,-1,";
        const std::size_t at = stored.find(prefix);
        ASSERT_NE(at, std::string::npos) << stored;
        int left = 0;
        int top = 0;
        std::sscanf(stored.c_str() + at + prefix.size(), "%d,%d", &left, &top);
        EXPECT_NEAR(left, 131, 8) << stored;
        EXPECT_NEAR(top, 97, 40) << stored;
    }
    EXPECT_TRUE(std::filesystem::exists(ConfigFile("autostart/org.koravia.KoraScheduler.desktop")))
        << "the autostart entry is written at the end";
    EXPECT_FALSE(m_connection->interface()->isServiceRegistered("KoraScheduler.Document"));
}

INSTANTIATE_TEST_SUITE_P(OpenWindows, SessionEndTest, ::testing::ValuesIn(kCases), CaseName);

// A plain start while a scheduler runs in the tray shows that one's window and ends.
class HandOverTest : public test::SchedulerFixture {};

TEST_F(HandOverTest, APlainStartShowsTheRunningSchedulersWindow) {
    StartBus();
    m_env.Set("QT_QPA_PLATFORM", "offscreen");
    m_env.Set("KORA_PROBE_QUIET_MS", "300"); // ends 0.3 s after its window has shown
    for (const char* name : {"KORA_PROBE_OPEN", "KORA_PROBE_MOVE", "KORA_PROBE_SIGNALS"}) {
        m_env.Unset(name);
    }
    m_program = kProbe;
    StartScheduler({"/tray"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(Output().find("probe: modal none"), std::string::npos) << "hidden in the tray";

    const test::ProcessResult second = Run({});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(m_bus->WaitForExit(m_scheduler, 15), 0) << "the window showed: " << Output();
    m_scheduler = -1;
    EXPECT_NE(Output().find("probe: modal none"), std::string::npos) << Output();
}

} // namespace
} // namespace kora

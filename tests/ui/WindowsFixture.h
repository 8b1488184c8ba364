#pragma once

#include "shell/CommandLine.h"
#include "shell/ExitSequence.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/ConflictWatch.h"
#include "store/ScheduleFile.h"
#include "tests/support/CountingChime.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRecorderBus.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "ui/window/EventListView.h"
#include "ui/window/MainWindow.h"
#include "ui/window/TrayIcon.h"
#include "ui/window/WindowsFrontEnd.h"

#include <gtest/gtest.h>
#include <memory>

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

namespace kora::test {

// The scheduler with its windows in this process: the real engine and front end, an
// in-memory recorder, options and clock, real schedule files in a temporary folder, and
// no bus (the bus service exists, unconnected, for its signals).
class WindowsFixture : public ::testing::Test {
protected:
    WindowsFixture();
    ~WindowsFixture() override;

    // Opens the schedule and runs the first update with the windows attached.
    void Start(std::vector<std::string> arguments = {});
    // Ends the run (windows, watch, bus service, engine, in that order) for a later Start.
    void Stop();
    // The user's Exit as the application carries it out.
    ExitSequence::Result Exit(ExitSequence::Reason reason = ExitSequence::Reason::user);
    // A tick at this local time.
    void TickAt(std::time_t localSeconds);

    // Events into the schedule file before Start: (station, title, start, end, state).
    void Schedule(
        std::vector<std::tuple<std::string, std::string, std::time_t, std::time_t, EventStatus>>
            events);
    // The recorder's channel list in the user's channel folder: Das Erste HD (1019,10301)
    // and ZDF HD (1079,11110).
    void WriteRecorderChannels();
    // The texts of a column, top to bottom as shown.
    QStringList Column(int column) const;
    // Runs `act` on the next modal dialog that opens (after the current call returns).
    static void OnNextDialog(std::function<void(QWidget*)> act);
    // Lets queued work (the recorder's results) arrive, up to `seconds`.
    void WaitForRecorder(double seconds = 10);

    MainWindow& Window() { return *frontEnd->Window(); }
    EventListView& List() { return *Window().List(); }
    TrayIcon& Tray() { return *frontEnd->Tray(); }
    CKoraSchedulerDoc& Doc() { return engine->Document(); }

    TempFolder temp;
    ScopedEnvironment env; // the user's folders stay untouched
    RecordingMessageSink messages;
    FakeClock clock;
    CountingChime chime;
    ScheduleFile storage;
    MemoryProfile profile;
    FakeRecorderBus recorder;
    CommandLine line;
    std::unique_ptr<ScheduleEngine> engine;
    std::unique_ptr<SchedulerBusService> service;
    std::unique_ptr<ConflictWatch> conflicts;
    std::unique_ptr<WindowsFrontEnd> frontEnd;
    std::string schedulePath;
    int exitRequests = 0;
};

} // namespace kora::test

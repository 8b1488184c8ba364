#pragma once

#include "core/SystemClock.h"
#include "shell/CommandLine.h"
#include "shell/ExitSequence.h"
#include "shell/SoundChime.h"
#include "store/AutostartEntry.h"
#include "store/InstanceLock.h"
#include "store/ScheduleFile.h"

#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QObject>

namespace kora {

class AutomationLifetime;
class IFrontEnd;
class IMessageSink;
class DBusRecorderBus;
class IProfile;
class IniProfile;
class Reliability;
class ScheduleEngine;
class SchedulerBusService;
class SignalWatcher;

// The application object: the start-up steps in their order (the session bus in place
// of OLE's initialisation, the profile, the desktop registration, the command line's
// switches, the schedule file as the document, the first update) and the exit path
// (save a modified schedule, then the options and the autostart entry, then leave the
// bus), for a normal start, an automation start (-Embedding) and the registration
// switches.
class Application : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kOleFailed = QT_TR_NOOP(
        "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");

    Application(CommandLine line, IFrontEnd& frontEnd);
    ~Application() override;

    // Runs to the end; returns the exit status.
    int Run(int argc, char** argv);

private:
    int RunScheduler();
    // One scheduler per user: takes the lock before the schedule file is read. Returns
    // the exit status when this start handed over to the scheduler that runs already.
    std::optional<int> TakeTheSchedule();
    int RunAutomation();
    void BuildEngine(IProfile& profile, AutostartEntry* autostart);
    bool PutOnBus();
    // The user's Exit (a menu, the tray): asks and saves inside the event loop; when the
    // scheduler is to end, every event loop is left and Finish does the rest.
    void RequestExit();
    // A signal, or the last caller of an automation start gone: no question, every open
    // dialog and box is left as Cancel would leave it, and so is every event loop.
    void EndSession(ExitSequence::Reason reason);
    // After the event loops: the one exit sequence, then the bus names go.
    int Finish();
    void TearDown();
    static QDBusConnection SystemBus();

    CommandLine m_line;
    IFrontEnd& m_frontEnd;
    IMessageSink& m_messages;
    SystemClock m_clock;
    SoundChime m_chime;
    ScheduleFile m_storage;
    std::optional<InstanceLock> m_lock;
    std::optional<AutostartEntry> m_autostart;
    std::unique_ptr<IProfile> m_profile;
    IniProfile* m_iniProfile = nullptr; // m_profile, when it is the user's INI file
    std::optional<QDBusConnection> m_bus;
    std::unique_ptr<DBusRecorderBus> m_recorderBus;
    std::unique_ptr<ScheduleEngine> m_engine;
    std::unique_ptr<SchedulerBusService> m_service;
    std::unique_ptr<AutomationLifetime> m_lifetime;
    std::unique_ptr<Reliability> m_reliability;
    std::unique_ptr<SignalWatcher> m_signals;
    std::optional<ExitSequence::Reason> m_ending; // set once: the scheduler is ending
    bool m_askingExit = false;
};

} // namespace kora

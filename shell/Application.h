#pragma once

#include "core/SystemClock.h"
#include "shell/CommandLine.h"
#include "shell/ExitSequence.h"
#include "shell/SoundChime.h"
#include "store/AutostartEntry.h"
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
    static constexpr const char* kOleFailed =
        "OLE initialization failed.  Make sure that the OLE libraries are the correct version.";

    Application(CommandLine line, IFrontEnd& frontEnd);
    ~Application() override;

    // Runs to the end; returns the exit status.
    int Run(int argc, char** argv);

private:
    int RunScheduler();
    int RunAutomation();
    void BuildEngine(IProfile& profile, AutostartEntry* autostart);
    bool PutOnBus();
    void Exit(ExitSequence::Reason reason);
    void TearDown();
    static QDBusConnection SystemBus();

    CommandLine m_line;
    IFrontEnd& m_frontEnd;
    IMessageSink& m_messages;
    SystemClock m_clock;
    SoundChime m_chime;
    ScheduleFile m_storage;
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
    bool m_exiting = false;
    int m_exitCode = 0;
};

} // namespace kora

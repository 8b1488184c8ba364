#include "shell/Application.h"

#include "import/CEventFileReader.h"
#include "recorder/DBusRecorderBus.h"
#include "shell/AutomationLifetime.h"
#include "shell/DefaultsProfile.h"
#include "shell/IFrontEnd.h"
#include "shell/ProgramPath.h"
#include "shell/Registration.h"
#include "shell/SessionBus.h"
#include "shell/SignalWatcher.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/Reliability.h"
#include "store/IniProfile.h"
#include "store/XdgFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <QCoreApplication>

namespace kora {

Application::Application(CommandLine line, IFrontEnd& frontEnd)
    : m_line(std::move(line)), m_frontEnd(frontEnd), m_messages(frontEnd.Messages()) {}

Application::~Application() {
    TearDown();
}

int Application::Run(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = m_frontEnd.MakeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KoraScheduler"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORA_VERSION));

    // The session bus stands where OLE's initialisation stood: without it the scheduler
    // can neither be found nor reach the recorder.
    QString why;
    m_bus = SessionBus::Connect(why);
    if (!m_bus) {
        std::cerr << "KoraScheduler: cannot reach " << why.toStdString() << "\n";
        m_messages.ShowMessage(kOleFailed, IMessageSink::Icon::exclamation);
        return 1;
    }

    Registration registration(XdgFolders::ApplicationDataFolder(), ProgramPath::Executable());
    registration.WriteShellRegistration();
    if (m_line.automation) {
        const int status = RunAutomation();
        TearDown();
        return status;
    }
    if (m_line.unregister) {
        registration.RemoveAll();
        return 0;
    }
    registration.WriteClassRegistration();
    if (m_line.registerOnly) {
        return 0;
    }
    const int status = RunScheduler();
    TearDown();
    return status;
}

void Application::TearDown() {
    // Everything that lives in the event loop goes before the application object; the
    // windows, which view the schedule, before the engine.
    if (m_engine) {
        m_frontEnd.Detach();
    }
    if (m_service) {
        m_service->SetReliability(nullptr, nullptr);
    }
    m_reliability.reset();
    m_lifetime.reset();
    m_service.reset();
    m_engine.reset();
    m_recorderBus.reset();
    m_signals.reset();
    m_bus.reset();
    SessionBus::Disconnect();
    QDBusConnection::disconnectFromBus(QStringLiteral("kora-system"));
}

QDBusConnection Application::SystemBus() {
    // $DBUS_SYSTEM_BUS_ADDRESS or the system's own; logind lives there.
    return QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("kora-system"));
}

void Application::BuildEngine(IProfile& profile, AutostartEntry* autostart) {
    m_recorderBus = std::make_unique<DBusRecorderBus>(*m_bus);
    ScheduleEngine::Services services{
        m_messages,     m_clock,
        m_chime,        m_storage,
        profile,        autostart,
        *m_recorderBus, [this] { return std::make_unique<CEventFileReader>(m_messages); },
    };
    m_engine = std::make_unique<ScheduleEngine>(services);
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::ending, this,
            [this] { Exit(ExitSequence::Reason::sessionEnd); });
}

bool Application::PutOnBus() {
    m_service =
        std::make_unique<SchedulerBusService>(*m_bus, *m_engine, m_messages, m_line.trayMode);
    QString why;
    if (!m_service->RegisterObjects(why)) {
        m_messages.ShowMessage("The scheduler cannot offer its objects on the session bus: " +
                                   why.toStdString(),
                               IMessageSink::Icon::exclamation);
        return false;
    }
    return true;
}

int Application::RunScheduler() {
    auto profile = std::make_unique<IniProfile>(IniProfile::DefaultPath());
    m_iniProfile = profile.get();
    m_profile = std::move(profile);
    m_autostart.emplace(AutostartEntry::ForUser(ProgramPath::Executable()));
    BuildEngine(*m_profile, &*m_autostart);
    m_engine->OpenSchedule(XdgFolders::ScheduleFilePath());
    if (!PutOnBus()) {
        return 1;
    }
    m_reliability = std::make_unique<Reliability>(*m_engine, m_frontEnd, *m_profile, SystemBus());
    m_service->SetReliability(&m_reliability->Conflicts(), &m_reliability->Awake());
    const QString missedWhileStopped = m_reliability->StartupSummary();
    m_frontEnd.Attach({*m_engine, *m_service, m_line, *m_profile,
                       m_engine->Document().GetPathName(),
                       [this] { Exit(ExitSequence::Reason::user); }, &m_reliability->Conflicts()});
    m_engine->FirstUpdate(
        {[this] { m_service->RequestNames(true); }, [this] { m_frontEnd.BeforeClock(); }});
    m_frontEnd.Started();
    if (!missedWhileStopped.isEmpty()) {
        m_messages.ShowMessage(missedWhileStopped.toStdString(), IMessageSink::Icon::exclamation);
    }
    // Event files named on the command line when no scheduler was running yet.
    for (const std::string& file : m_line.files) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(file, error);
        m_engine->ImportEventFile(error ? file : absolute.string());
    }
    return QCoreApplication::exec();
}

int Application::RunAutomation() {
    // An empty document that is never saved and options that are never written: what
    // the automation client does must not touch the user's schedule.
    m_profile = std::make_unique<DefaultsProfile>();
    BuildEngine(*m_profile, nullptr);
    if (!PutOnBus()) {
        return 1;
    }
    m_lifetime = std::make_unique<AutomationLifetime>(*m_bus);
    connect(m_service.get(), &SchedulerBusService::callerSeen, m_lifetime.get(),
            &AutomationLifetime::NoteCaller);
    connect(m_lifetime.get(), &AutomationLifetime::finished, this,
            [this] { Exit(ExitSequence::Reason::lastCallerLeft); });
    m_service->RequestNames(false);
    return QCoreApplication::exec();
}

void Application::Exit(ExitSequence::Reason reason) {
    if (m_exiting) {
        return;
    }
    m_exiting = true;
    const ExitSequence::Result result =
        ExitSequence::Run(reason, m_frontEnd, *m_engine, !m_line.automation, [this] {
            if (m_iniProfile != nullptr) {
                m_iniProfile->Sync();
            }
        });
    if (!result.ends) {
        m_exiting = false;
        return;
    }
    m_exitCode = result.exitCode;
    if (m_service) {
        m_service->ReleaseNames();
    }
    if (m_engine->RecorderCallStillRunning()) {
        // A recorder that does not answer holds the worker thread in a bus call that
        // cannot be taken back; everything is saved, so the process ends without it.
        std::fflush(nullptr);
        std::_Exit(m_exitCode);
    }
    QCoreApplication::exit(m_exitCode);
}

} // namespace kora

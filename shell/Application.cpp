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
#include "shell/Translations.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/launch/RunningScheduler.h"
#include "shell/reliability/Reliability.h"
#include "store/AtomicFileWriter.h"
#include "store/IniProfile.h"
#include "store/RecordingJournal.h"
#include "store/XdgFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <QCoreApplication>
#include <QTimer>

namespace kora {

Application::Application(CommandLine line, IFrontEnd& frontEnd)
    : m_line(std::move(line)), m_frontEnd(frontEnd), m_messages(frontEnd.Messages()) {}

Application::~Application() {
    TearDown();
}

int Application::Run(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = m_frontEnd.MakeApplication(argc, argv);
    const Translations translations(*app);
    QCoreApplication::setApplicationName(QStringLiteral("KoraScheduler"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORA_VERSION));
    // From here on the session's end is heard, whatever window is open when it comes.
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::ending, this,
            [this] { EndSession(ExitSequence::Reason::sessionEnd); });

    // The session bus stands where OLE's initialisation stood: without it the scheduler
    // can neither be found nor reach the recorder.
    QString why;
    m_bus = SessionBus::Connect(why);
    if (!m_bus) {
        m_messages.ShowMessage(tr(kOleFailed).toStdString(), IMessageSink::Icon::exclamation);
        std::cerr << "KoraScheduler: no D-Bus session bus was found (" << why.toStdString()
                  << "); start KoraScheduler in a desktop session, or under dbus-run-session\n";
        return 1;
    }

    Registration registration(XdgFolders::ApplicationDataFolder(), ProgramPath::Executable());
    // A build folder's program is tried, not installed: it registers only when asked to.
    const bool registers = m_line.registerOnly || !ProgramPath::InBuildFolder();
    if (registers) {
        registration.WriteShellRegistration();
    }
    if (m_line.automation) {
        const int status = RunAutomation();
        TearDown();
        return status;
    }
    if (m_line.unregister) {
        registration.RemoveAll();
        return 0;
    }
    if (registers) {
        registration.WriteClassRegistration();
    }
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
    m_lock.reset(); // last: everything is saved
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
}

bool Application::PutOnBus() {
    m_service =
        std::make_unique<SchedulerBusService>(*m_bus, *m_engine, m_messages, m_line.trayMode);
    QString why;
    if (!m_service->RegisterObjects(why)) {
        m_messages.ShowMessage(tr("The scheduler cannot offer its objects on the session bus: %1")
                                   .arg(why)
                                   .toStdString(),
                               IMessageSink::Icon::exclamation);
        return false;
    }
    return true;
}

std::optional<int> Application::TakeTheSchedule() {
    for (int attempt = 0;; ++attempt) {
        m_lock.emplace(InstanceLock::DefaultPath());
        std::string why;
        switch (m_lock->TryAcquire(why)) {
        case InstanceLock::Result::acquired:
            return std::nullopt;
        case InstanceLock::Result::failed:
            // Rare (the data folder cannot be written, so saving will fail and say so);
            // the scheduler still runs rather than record nothing.
            std::cerr << "KoraScheduler: " << why
                      << " (so a second scheduler would not be noticed)\n";
            return std::nullopt;
        case InstanceLock::Result::taken:
            break;
        }
        // Another start won the race since this process began.
        const int status = RunningScheduler::HandOver(m_line, m_lock->Path(), std::cerr);
        if (status != RunningScheduler::kStartInstead) {
            return status;
        }
        if (attempt == 2) {
            return 1;
        }
    }
}

int Application::RunScheduler() {
    if (const std::optional<int> handedOver = TakeTheSchedule()) {
        return *handedOver;
    }
    // A save killed part way leaves its temporary; the wake-up file and the journal may not
    // be saved again for a long time, so none waits for its file's next save.
    AtomicFileWriter::RemoveLeftoversBeside(XdgFolders::ScheduleFilePath());
    auto profile = std::make_unique<IniProfile>(IniProfile::DefaultPath());
    m_iniProfile = profile.get();
    m_profile = std::move(profile);
    // The autostart entry would start a build folder's program at every login, long after
    // it was tried: only an installed program writes (or removes) it.
    if (!ProgramPath::InBuildFolder()) {
        m_autostart.emplace(AutostartEntry::ForUser(ProgramPath::Executable()));
    }
    BuildEngine(*m_profile, m_autostart ? &*m_autostart : nullptr);
    const Text damaged = m_engine->OpenSchedule(XdgFolders::ScheduleFilePath());
    m_engine->SaveChangesAfter(ScheduleEngine::kSaveDelay);
    if (!PutOnBus()) {
        return 1;
    }
    m_reliability = std::make_unique<Reliability>(*m_engine, m_frontEnd, *m_profile, SystemBus(),
                                                  m_service->Connection());
    m_service->SetReliability(&m_reliability->Conflicts(), &m_reliability->Awake());
    m_service->SetJournalPath(XdgFolders::BesideSchedule(RecordingJournal::kFileName));
    const QString missedWhileStopped = m_reliability->StartupSummary();
    m_frontEnd.Attach({*m_engine, *m_service, m_line, *m_profile,
                       m_engine->Document().GetPathName(), [this] { RequestExit(); },
                       &m_reliability->Conflicts()});
    m_engine->FirstUpdate(
        {[this] { m_service->RequestNames(true); }, [this] { m_frontEnd.BeforeClock(); }});
    if (!m_ending) {
        m_frontEnd.Started();
    }
    // Event files named on the command line when no scheduler was running yet; taken in
    // even when the session ended during the start, so that none is lost.
    for (const std::string& file : m_line.files) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(file, error);
        m_engine->ImportEventFile(error ? file : absolute.string());
    }
    const auto tell = [this, damaged, missedWhileStopped] {
        if (!damaged.Empty()) {
            m_messages.Show(damaged, IMessageSink::Icon::exclamation);
        }
        if (!missedWhileStopped.isEmpty()) {
            m_messages.ShowMessage(missedWhileStopped.toStdString(),
                                   IMessageSink::Icon::exclamation);
        }
    };
    if (m_ending) {
        tell(); // on standard error now
        return Finish();
    }
    // The start is complete: what is to be told now comes from the running scheduler, so
    // that no box holds up the start.
    m_reliability->Started();
    QTimer::singleShot(0, this, tell);
    QCoreApplication::exec();
    return Finish();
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
            [this] { EndSession(ExitSequence::Reason::lastCallerLeft); });
    m_service->RequestNames(false);
    if (!m_ending) {
        QCoreApplication::exec();
    }
    return Finish();
}

void Application::RequestExit() {
    if (m_ending || m_askingExit) {
        return; // ending already, or the question is open
    }
    m_askingExit = true;
    const bool ends = ExitSequence::MayEnd(m_frontEnd, *m_engine, !m_line.automation);
    m_askingExit = false;
    if (!ends || m_ending) {
        return; // kept running; or the session ended while the question was open
    }
    m_ending = ExitSequence::Reason::user;
    QCoreApplication::exit(0);
}

void Application::EndSession(ExitSequence::Reason reason) {
    if (m_ending && *m_ending != ExitSequence::Reason::user) {
        return; // a second signal: the exit is on its way
    }
    m_ending = reason;
    m_frontEnd.EndOfSession();
    // Leaves every event loop at once, the nested ones of open dialogs and boxes too:
    // each returns as if cancelled, and a loop started later returns at once. The exit
    // sequence then runs outside all of them.
    QCoreApplication::exit(0);
}

int Application::Finish() {
    const int exitCode = ExitSequence::Finish(m_frontEnd, *m_engine, !m_line.automation, [this] {
        return m_iniProfile != nullptr ? m_iniProfile->Sync() : Result();
    });
    if (m_service) {
        m_service->ReleaseNames();
    }
    if (m_engine->RecorderCallStillRunning()) {
        // A recorder that does not answer holds the worker thread in a bus call that
        // cannot be taken back; everything is saved, so the process ends without it.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}

} // namespace kora

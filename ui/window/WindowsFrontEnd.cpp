#include "ui/window/WindowsFrontEnd.h"

#include "shell/CommandLine.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/AwakeGuard.h"
#include "shell/reliability/EventWords.h"
#include "store/CSfxWindowPos.h"
#include "store/IProfile.h"
#include "ui/Artwork.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/WelcomeDialog.h"
#include "ui/guide/GuideWindow.h"
#include "ui/window/DesktopNotifier.h"
#include "ui/window/EventListView.h"
#include "ui/window/ListCommands.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OutcomeText.h"
#include "ui/window/RecorderChannels.h"
#include "ui/window/ScheduleModel.h"
#include "ui/window/TrayIcon.h"
#include "ui/window/UserInputGate.h"

#include <iostream>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QFileDialog>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace kora {

WindowsFrontEnd::WindowsFrontEnd() : m_messages(m_boxes, std::cerr) {}

WindowsFrontEnd::~WindowsFrontEnd() {
    if (m_gate && qApp != nullptr) {
        qApp->removeEventFilter(m_gate.get());
    }
}

std::unique_ptr<QCoreApplication> WindowsFrontEnd::MakeApplication(int& argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    // Hiding the window or closing a dialog never ends the scheduler: only Exit does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    QApplication::setDesktopFileName(QStringLiteral("org.koravia.KoraScheduler"));
    return app;
}

void WindowsFrontEnd::Attach(const Scheduler& scheduler) {
    m_scheduler.emplace(scheduler);
    ScheduleEngine& engine = scheduler.engine;
    m_model = std::make_unique<ScheduleModel>(engine.Document());
    m_window = std::make_unique<MainWindow>(*m_model);
    m_boxes.SetParent(m_window.get());
    const bool reminders = scheduler.profile.GetProfileInt("Settings", kReminderValue, 1) != 0;
    // Where the desktop hosts StatusNotifierItems, a click on the icon arrives only as one
    // activation: that activation opens the window too.
    QDBusConnectionInterface* bus = scheduler.service.Connection().interface();
    const bool statusNotifiers =
        bus != nullptr &&
        bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    m_tray = std::make_unique<TrayIcon>(reminders, statusNotifiers);
    m_commands = std::make_unique<ListCommands>(engine, *m_window, m_messages);

    // The placement is restored hidden; the window shows at the end of the first update.
    {
        CSfxWindowPos placement(scheduler.profile, &m_messages, &m_window->Placement());
        placement.ApplyPlacement(true);
    }
    if (scheduler.line.trayMode) {
        m_tray->Add(false); // tray mode wins over a maximised placement
    }

    CSfxSettings& options = engine.Options();
    m_window->List()->ApplySort(options.m_nSortCol, options.m_bSortAsc != 0);
    connect(m_window->List(), &EventListView::sortChanged, this, [&options](int column, bool up) {
        options.m_nSortCol = column;
        options.m_bSortAsc = up ? 1 : 0;
    });
    // Closing hides into the tray; the first time in a run not started in the tray, with
    // the reminder.
    connect(m_window.get(), &MainWindow::hiddenToTray, this,
            [this] { m_tray->Add(!m_scheduler->line.trayMode); });
    connect(m_tray.get(), &TrayIcon::showRequested, m_window.get(), &MainWindow::ShowAsItWas);
    connect(m_tray.get(), &TrayIcon::showRequested, m_window.get(), &MainWindow::BringToFront);
    connect(m_tray.get(), &TrayIcon::exitRequested, this, [this] { m_scheduler->requestExit(); });
    connect(m_tray.get(), &TrayIcon::remindersDeclined, this,
            [this] { m_scheduler->profile.WriteProfileInt("Settings", kReminderValue, 0); });
    connect(m_window->Action(Command::exit), &QAction::triggered, this,
            [this] { m_scheduler->requestExit(); });
    connect(m_window->Action(Command::about), &QAction::triggered, this,
            &WindowsFrontEnd::ShowAbout);
    connect(m_window->Action(Command::guide), &QAction::triggered, this,
            &WindowsFrontEnd::OpenGuide);
    connect(&scheduler.service, &SchedulerBusService::activateRequested, m_window.get(),
            &MainWindow::BringToFront);
    BindScheduleFileCommands();
    m_model->SetConflicts(scheduler.conflicts);

    m_notifier = std::make_unique<DesktopNotifier>(scheduler.service.Connection());
    connect(m_notifier.get(), &DesktopNotifier::openRequested, this,
            [this](const QString& station, double start) {
                m_window->BringToFront();
                m_window->List()->SelectEvent(station.toStdString(), start);
            });

    // While the engine waits for the recorder, the window paints and says what it waits
    // for; the user's input waits and runs afterwards.
    m_gate = std::make_unique<UserInputGate>();
    qApp->installEventFilter(m_gate.get());
    connect(&engine, &ScheduleEngine::recorderBusyChanged, m_gate.get(),
            &UserInputGate::SetHolding);
    connect(&engine, &ScheduleEngine::waitingFor, m_window.get(), &MainWindow::SetIdleText);
    connect(&engine, &ScheduleEngine::recordingChanged, this, [this, &engine] {
        const auto& recorded = engine.RecordedEvent();
        // The words the awake guard gives logind, in the user's language.
        const QString text = recorded
                                 ? AwakeGuard::Reason(recorded->m_strTitle, recorded->m_strStation,
                                                      recorded->m_dtEnd, 0)
                                 : QString();
        m_window->SetRecordingText(text);
        m_tray->SetRecording(text);
    });
    // A recording that failed or was missed is said where the user looks, for as long as
    // its event counts; the list shows every outcome.
    m_model->SetOutcomes(&engine.Outcomes());
    const auto showFailure = [this, &engine] {
        QString text;
        if (const auto failure = engine.CurrentFailure()) {
            text = OutcomeText::WithReason(failure->outcome.kind, failure->outcome.reason);
            text =
                tr("%1 \"%2\": %3")
                    .arg(QString::fromStdString(EventWords::Shortened(failure->event.m_strStation)),
                         QString::fromStdString(EventWords::Shortened(failure->event.m_strTitle)),
                         text);
        }
        m_window->SetOutcomeText(text);
        m_tray->SetOutcome(text);
    };
    connect(&engine, &ScheduleEngine::outcomesChanged, this, [this, showFailure] {
        m_model->OutcomesChanged();
        showFailure();
    });
    connect(&engine, &ScheduleEngine::scheduleChanged, this, showFailure);
}

void WindowsFrontEnd::BindScheduleFileCommands() {
    ScheduleEngine& engine = m_scheduler->engine;
    const ScheduleEngine::FirstUpdateHooks again{{}, [this] { BeforeClock(); }};
    connect(m_window->Action(Command::newSchedule), &QAction::triggered, this,
            [&engine, again] { engine.NewSchedule(again); });
    connect(
        m_window->Action(Command::openSchedule), &QAction::triggered, this, [this, &engine, again] {
            const QString file = QFileDialog::getOpenFileName(
                m_window.get(), tr("Open"), QString(),
                tr("KoraScheduler Files (*.tvpi)") + QStringLiteral(";;") + tr("All Files (*.*)"));
            if (!file.isEmpty()) {
                engine.OpenScheduleFile(file.toStdString(), again);
            }
        });
    connect(m_window->Action(Command::saveSchedule), &QAction::triggered, this,
            [&engine] { engine.SaveSchedule(); });
}

void WindowsFrontEnd::OpenGuide() {
    if (!m_guide) {
        const GuideWindow::Services services{
            m_scheduler->engine, m_scheduler->profile, m_messages,
            [] {
                std::vector<guide::RecorderChannel> channels;
                for (const recording::Channel& channel : RecorderChannels::Load()) {
                    channels.push_back(
                        {channel.name, channel.transportStreamId, channel.serviceId});
                }
                return channels;
            },
            [this] { m_window->BringToFront(); }};
        m_guide = std::make_unique<GuideWindow>(services);
    }
    m_guide->Open();
}

void WindowsFrontEnd::ShowAbout() {
    AboutDialog about(m_scheduler->schedulePath, m_window.get());
    about.exec();
}

void WindowsFrontEnd::BeforeClock() {
    CSfxSettings& options = m_scheduler->engine.Options();
    if (options.m_bShowWelcome == 0 || m_scheduler->line.trayMode) {
        return;
    }
    WelcomeDialog welcome;
    welcome.exec();
    options.m_bShowWelcome = welcome.DontShow() != 0 ? 0 : 1;
}

void WindowsFrontEnd::Started() {
    if (!m_scheduler->line.trayMode) {
        m_window->Placement().FirstShow();
    }
    if (qEnvironmentVariableIsSet("KORA_QUIT_WHEN_SHOWN")) {
        // For the start-up benchmark: end as soon as the window has been painted once.
        m_window->installEventFilter(this);
    }
}

bool WindowsFrontEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.get() && event->type() == QEvent::Paint) {
        m_window->removeEventFilter(this);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
}

bool WindowsFrontEnd::ConfirmExit() {
    if (m_scheduler->engine.Options().m_bAskOnExit == 0) {
        return true;
    }
    return m_messages.AskYesNo(tr(kExitQuestion).toStdString()) == IMessageSink::Answer::yes;
}

void WindowsFrontEnd::Closing() {
    if (m_tray) {
        m_tray->Remove();
    }
}

void WindowsFrontEnd::ExitRefused() {
    if (!m_window) {
        return;
    }
    // The schedule could not be saved: the scheduler stays, and stays within reach.
    m_tray->Add(false);
    if (!TrayIcon::DesktopHasTray() && !m_window->isVisible()) {
        m_window->BringToFront();
    }
}

void WindowsFrontEnd::Notify(const Notice& notice) {
    if (m_notifier) {
        m_notifier->Notify(notice.summary, notice.body, notice.critical, notice.station,
                           notice.start);
    }
    if (notice.lasting && m_window) {
        KeepInReach(notice);
    }
}

void WindowsFrontEnd::KeepInReach(const Notice& notice) {
    // A notification is gone after a while, and without a notification server it never
    // shows: the status bar and the tray's tooltip keep the warning, a click away from
    // its details.
    auto* warning = new QToolButton(m_window->statusBar());
    warning->setObjectName(QStringLiteral("lastingWarning"));
    warning->setAutoRaise(true);
    warning->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    warning->setIcon(m_window->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    warning->setText(notice.summary);
    warning->setToolTip(tr("Show the details"));
    m_window->statusBar()->insertPermanentWidget(0, warning);
    const std::string details =
        (notice.summary + QStringLiteral("\n\n") + notice.body).toStdString();
    connect(warning, &QToolButton::clicked, this,
            [this, details] { m_messages.ShowMessage(details, IMessageSink::Icon::exclamation); });
    m_tray->SetNote(notice.summary);
}

Result WindowsFrontEnd::SavePlacement() {
    if (!m_window) {
        return {};
    }
    // Loaded as the profile has it, then captured and written (the position only when
    // SaveOnExit says so).
    CSfxWindowPos placement(m_scheduler->profile, &m_messages, &m_window->Placement());
    placement.CapturePlacement();
    return placement.Save();
}

void WindowsFrontEnd::Detach() {
    if (!m_window) {
        return;
    }
    m_commands.reset();
    m_window->hide();
    m_guide.reset(); // it holds the engine
    m_tray->Remove();
    m_notifier.reset();
    m_boxes.SetParent(nullptr);
    m_window.reset();
    m_model.reset();
}

} // namespace kora

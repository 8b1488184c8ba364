/*
 * Builds the main window around the event list: the actions from kActions, the toolbar, the status
 * bar with its lock-key indicators, the menus and the list's context menu. This order matters
 * because the toolbar, the menus and the context menu read m_actions, and the View menu needs the
 * toggles the toolbar and status bar steps store there. The status bar's resting text is composed
 * from a waiting text, a recording text and an outcome text, and comes back whenever a passing
 * prompt clears. Closing only hides the window, remembering whether it was minimized so that it
 * can be shown again the same way.
 */
#include "ui/window/MainWindow.h"

#include "ui/Artwork.h"
#include "ui/window/EventListView.h"
#include "ui/window/LockKeyIndicators.h"
#include "ui/window/ScheduleModel.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

namespace kora {
namespace {

// The commands: their texts, their status-bar prompts and tooltips, and the keys that
// work in the whole window without being in a menu. The key after a tab in a text is the
// one the menu shows; it works while the list has the focus, so that the dialogs and
// other widgets keep those keys for themselves.
struct ActionRow {
    Command command;
    // Menu text, optionally followed by a tab and the key that works only while the list has the
    // focus.
    const char* text;
    const char* prompt;
    const char* tooltip;
    // Window-wide key for a row whose text names none; null when there is none.
    const char* windowKeys;
};

// The texts are only marked for translation here; BuildActions passes each one through tr under
// the same kora::MainWindow context.
const ActionRow kActions[] = {
    {Command::create, QT_TRANSLATE_NOOP("kora::MainWindow", "&Create...\tCtrl+R"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Create a new event"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "New event"), nullptr},
    {Command::closeWindow, QT_TRANSLATE_NOOP("kora::MainWindow", "&Close"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Minimize to tray"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Minimize to tray"), nullptr},
    {Command::exit, QT_TRANSLATE_NOOP("kora::MainWindow", "E&xit"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Quit the application"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Exit"), nullptr},
    {Command::change, QT_TRANSLATE_NOOP("kora::MainWindow", "&Change Event..."),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Change the selected event"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Change the selected event"), nullptr},
    {Command::deleteEvent, QT_TRANSLATE_NOOP("kora::MainWindow", "&Delete Event\tDel"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Delete the selected event"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Delete the selected event"), nullptr},
    {Command::selectAll, QT_TRANSLATE_NOOP("kora::MainWindow", "Select&All\tCtrl+A"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Select all events"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Select all events"), nullptr},
    {Command::preview, QT_TRANSLATE_NOOP("kora::MainWindow", "&Preview Event"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Simulate the selected event by posting it to Koravia"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Simulate event"), nullptr},
    {Command::turnOff, QT_TRANSLATE_NOOP("kora::MainWindow", "&Turn Off"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Deactivates the event"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Deactivates the event"), nullptr},
    {Command::adjustDateTime,
     QT_TRANSLATE_NOOP("kora::MainWindow", "&Adjust Computer Date and Time..."),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Open the date / time applet"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Adjust date and time"), nullptr},
    {Command::options, QT_TRANSLATE_NOOP("kora::MainWindow", "&Options..."),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Modify the option settings"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Options"), nullptr},
    {Command::about, QT_TRANSLATE_NOOP("kora::MainWindow", "&About Koravia Scheduler..."),
     QT_TRANSLATE_NOOP("kora::MainWindow",
                       "Display program information, version number and copyright"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "About"), nullptr},
    {Command::openWindow, QT_TRANSLATE_NOOP("kora::MainWindow", "Open"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Open the Koravia Scheduler window"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Open"), nullptr},
    {Command::guide, QT_TRANSLATE_NOOP("kora::MainWindow", "Programme &Guide..."),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Find programmes in the guide and record them"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Programme guide"), nullptr},
    {Command::newSchedule, QT_TRANSLATE_NOOP("kora::MainWindow", "New"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Create a new document"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "New"), "Ctrl+N"},
    {Command::openSchedule, QT_TRANSLATE_NOOP("kora::MainWindow", "Open..."),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Open an existing document"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Open"), "Ctrl+O"},
    {Command::saveSchedule, QT_TRANSLATE_NOOP("kora::MainWindow", "Save"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Save the active document"),
     QT_TRANSLATE_NOOP("kora::MainWindow", "Save"), "Ctrl+S"},
};

// Keys the window takes that do nothing: the edit keys and the pane keys.
const char* const kIdleKeys[] = {"Ctrl+Z",   "Alt+Backspace", "Ctrl+X",    "Shift+Del", "Ctrl+C",
                                 "Ctrl+Ins", "Ctrl+V",        "Shift+Ins", "F6",        "Shift+F6"};

} // namespace

// m_list exists before BuildActions, which adds the list-only shortcuts to it.
MainWindow::MainWindow(ScheduleModel& model, QWidget* parent)
    : QMainWindow(parent), m_list(new EventListView(model, this)), m_placement(this) {
    setWindowTitle(tr("Koravia Scheduler"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    setCentralWidget(m_list);
    BuildActions();
    BuildToolBar();
    BuildStatusBar();
    BuildMenus();
    // Wide enough for every column at its first width (a station was cut at 720), within
    // the screen.
    const int columns = m_list->horizontalHeader()->length() +
                        m_list->verticalScrollBar()->sizeHint().width() + 2 * m_list->frameWidth() +
                        4;
    // Example: columns summing to 900 pixels ask for 900, but a screen 960 pixels wide caps the
    // window at 864.
    int width = std::max(720, columns);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    }
    resize(width, 420);
}

void MainWindow::BuildActions() {
    for (const ActionRow& row : kActions) {
        auto* action = new QAction(tr(row.text), this);
        action->setStatusTip(tr(row.prompt));
        action->setToolTip(tr(row.tooltip));
        // The key is read from the untranslated text, so a translation cannot change it. Example:
        // "&Delete Event\tDel" gives "Del", and a text without a tab gives an empty string.
        const QString shown = QString::fromLatin1(row.text).section(QLatin1Char('\t'), 1);
        if (!shown.isEmpty()) {
            // The menu draws the text after the tab; the list gets the key it promises.
            action->setShortcut(QKeySequence(shown, QKeySequence::PortableText));
            action->setShortcutContext(Qt::WidgetShortcut);
            // A WidgetShortcut fires only if the action is added to that widget.
            m_list->addAction(action);
        } else if (row.windowKeys != nullptr) {
            action->setShortcut(QKeySequence(QString::fromLatin1(row.windowKeys)));
            // These keys (New, Open, Save) work with the focus anywhere in the window.
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action); // a key only, in no menu
        }
        m_actions[row.command] = action;
    }
    m_actions[Command::adjustDateTime]->setEnabled(false); // it has no handler
    // Each idle key gets an action connected to nothing, so pressing it in the window is consumed
    // and does nothing.
    for (const char* keys : kIdleKeys) {
        auto* idle = new QAction(this);
        idle->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        idle->setShortcutContext(Qt::WindowShortcut);
        addAction(idle);
    }
}

void MainWindow::BuildToolBar() {
    m_toolBar = addToolBar(tr("Toolbar"));
    // QMainWindow needs an object name to save and restore the toolbar's state.
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(true);
    const struct {
        Command command;
        const char* label;
        const char* icon;
    } buttons[] = {
        {Command::create, QT_TRANSLATE_NOOP("kora::MainWindow", "Create Event"), "kora-event"},
        {Command::deleteEvent, QT_TRANSLATE_NOOP("kora::MainWindow", "Delete Event"),
         "kora-event-off"},
        {Command::change, QT_TRANSLATE_NOOP("kora::MainWindow", "Change Event"),
         "kora-event-active"},
        {Command::guide, QT_TRANSLATE_NOOP("kora::MainWindow", "Guide"), "kora-guide"}};
    for (const auto& button : buttons) {
        QAction* action = m_actions[button.command];
        // The buttons are the shared menu actions, so enabling and triggering are shared; the icon
        // also appears beside the command in its menu, and the icon text is the shorter button
        // label.
        action->setIcon(Artwork::Icon(QString::fromLatin1(button.icon)));
        action->setIconText(tr(button.label));
        m_toolBar->addAction(action);
    }
    // The toolbar's own toggle action becomes the View menu's Toolbar command, so its check
    // follows the toolbar even when it is hidden another way.
    QAction* toggle = m_toolBar->toggleViewAction();
    toggle->setText(tr("&Toolbar"));
    toggle->setStatusTip(tr("Show or hide the toolbar"));
    m_actions[Command::toolbar] = toggle;
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    auto* caps = new QLabel(bar);
    auto* num = new QLabel(bar);
    auto* scroll = new QLabel(bar);
    for (QLabel* indicator : {caps, num, scroll}) {
        // Each indicator is as wide as "SCRL" plus 8 pixels, so the bar does not shift as texts
        // appear and vanish.
        indicator->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        indicator->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(indicator);
    }
    // Parented to the window, which owns it.
    new LockKeyIndicators(caps, num, scroll, this);
    m_idleText = tr("Ready");
    // The prompts of what is pointed at come and go; between them, the idle text.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty()) {
            statusBar()->showMessage(m_idleText);
        }
    });
    bar->showMessage(m_idleText);
    // The status bar has no toggle action of its own, so one is made, checked because the bar
    // starts visible.
    auto* toggle = new QAction(tr("&Status Bar"), this);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setStatusTip(tr("Show or hide the status bar"));
    connect(toggle, &QAction::toggled, bar, &QStatusBar::setVisible);
    m_actions[Command::statusBar] = toggle;
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The menus hold the same action objects as the toolbar, so one setEnabled reaches every place
    // a command shows.
    QMenu* event = bar->addMenu(tr("&Event"));
    event->addAction(m_actions[Command::create]);
    event->addSeparator();
    event->addAction(m_actions[Command::closeWindow]);
    event->addAction(m_actions[Command::exit]);
    QMenu* change = bar->addMenu(tr("&Change"));
    change->addAction(m_actions[Command::change]);
    change->addAction(m_actions[Command::deleteEvent]);
    change->addSeparator();
    change->addAction(m_actions[Command::selectAll]);
    QMenu* view = bar->addMenu(tr("&View"));
    view->addAction(m_actions[Command::toolbar]);
    view->addAction(m_actions[Command::statusBar]);
    QMenu* tools = bar->addMenu(tr("&Tools"));
    tools->addAction(m_actions[Command::guide]);
    tools->addSeparator();
    tools->addAction(m_actions[Command::preview]);
    tools->addAction(m_actions[Command::turnOff]);
    tools->addSeparator();
    tools->addAction(m_actions[Command::adjustDateTime]);
    tools->addAction(m_actions[Command::options]);
    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(m_actions[Command::about]);

    // The list's context menu: its own texts for the same commands.
    m_contextMenu = new QMenu(this);
    const struct {
        Command command;
        const char* text;
    } items[] = {{Command::create, QT_TRANSLATE_NOOP("kora::MainWindow", "Create...")},
                 {Command::change, QT_TRANSLATE_NOOP("kora::MainWindow", "Change...")},
                 {Command::deleteEvent, QT_TRANSLATE_NOOP("kora::MainWindow", "Delete")},
                 {Command::preview, QT_TRANSLATE_NOOP("kora::MainWindow", "Preview")},
                 {Command::turnOff, QT_TRANSLATE_NOOP("kora::MainWindow", "Turn Off")}};
    // Triggering an entry triggers the shared action. Each change to the shared action copies its
    // enabled state, so UpdateEnabled's settings reach the context menu as well.
    for (const auto& item : items) {
        QAction* shared = m_actions[item.command];
        QAction* entry = m_contextMenu->addAction(tr(item.text));
        entry->setStatusTip(shared->statusTip());
        connect(entry, &QAction::triggered, shared, &QAction::trigger);
        connect(shared, &QAction::changed, entry,
                [entry, shared] { entry->setEnabled(shared->isEnabled()); });
    }
}

void MainWindow::SetIdleText(const QString& text) {
    // This sets the waiting text, which outranks the recording and outcome texts.
    m_waitingText = text;
    ShowIdleText();
}

void MainWindow::SetRecordingText(const QString& text) {
    m_recordingText = text;
    ShowIdleText();
}

void MainWindow::SetOutcomeText(const QString& text) {
    m_outcomeText = text;
    ShowIdleText();
}

void MainWindow::ShowIdleText() {
    QString recording = m_recordingText;
    if (!m_outcomeText.isEmpty()) {
        // Example: recording text A and outcome text B give "A — B"; either one alone stands by
        // itself.
        recording = recording.isEmpty() ? m_outcomeText
                                        : recording + QStringLiteral(" \u2014 ") + m_outcomeText;
    }
    // Priority: the waiting text, then recording with outcome, then Ready. Keeping the result in
    // m_idleText lets the messageChanged handler return to it after a prompt.
    m_idleText = !m_waitingText.isEmpty() ? m_waitingText
                 : !recording.isEmpty()   ? recording
                                          : tr("Ready");
    statusBar()->showMessage(m_idleText);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing hides: the scheduler keeps running in the tray until Exit.
    event->ignore();
    // Read before hide, while the window still tells whether it is minimized.
    m_hiddenMinimized = isMinimized();
    hide();
    emit hiddenToTray();
}

void MainWindow::ShowAsItWas() {
    if (m_hiddenMinimized) {
        showMinimized();
    } else {
        show();
    }
}

void MainWindow::BringToFront() {
    ShowAsItWas();
    // Raised and activated after being shown, so the window comes above others and takes the focus
    // where the window manager allows.
    raise();
    activateWindow();
}

} // namespace kora

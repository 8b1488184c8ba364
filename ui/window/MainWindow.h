#pragma once

#include "ui/window/Commands.h"
#include "ui/window/QtPlacementWindow.h"

#include <map>

#include <QMainWindow>

class QLabel;
class QToolBar;

namespace kora {

class EventListView;
class ScheduleModel;

// The scheduler's one window: caption "Koravia Scheduler", the menus, the toolbar and the
// status bar built from tables, and the event list. Closing it (the close button, Alt+F4,
// the window menu, the list's Close) only hides it: Exit ends the scheduler.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(ScheduleModel& model, QWidget* parent = nullptr);

    EventListView* List() const { return m_list; }
    QAction* Action(Command command) const { return m_actions.at(command); }
    QMenu* ContextMenu() const { return m_contextMenu; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QtPlacementWindow& Placement() { return m_placement; }

    // Shows the window as it was when hidden: minimised if it was minimised then.
    void ShowAsItWas();
    // Shows it and brings it to the front (the tray's Open, the desktop's Activate).
    void BringToFront();
    // The status bar's text while nothing is pointed at: "Ready", or what the scheduler
    // is waiting for.
    void SetIdleText(const QString& text);
    // What is being recorded, said while the scheduler waits for nothing (empty: "Ready").
    void SetRecordingText(const QString& text);
    // What became of an event that still counts, when its recording failed (empty:
    // nothing): said beside what is recorded, or instead of "Ready".
    void SetOutcomeText(const QString& text);

signals:
    // Closed by the user: hidden, the scheduler goes on.
    void hiddenToTray();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void ShowIdleText();

    EventListView* m_list;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_contextMenu = nullptr;
    std::map<Command, QAction*> m_actions;
    QtPlacementWindow m_placement;
    bool m_hiddenMinimized = false;
    QString m_idleText;
    QString m_waitingText;
    QString m_recordingText;
    QString m_outcomeText;
};

} // namespace kora

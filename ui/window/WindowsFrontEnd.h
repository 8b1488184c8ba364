#pragma once

#include "shell/IFrontEnd.h"
#include "shell/SessionMessageSink.h"
#include "ui/QtMessageSink.h"

#include <memory>
#include <optional>

#include <QObject>

namespace kora {

class DesktopNotifier;
class GuideWindow;
class ListCommands;
class MainWindow;
class ScheduleModel;
class TrayIcon;
class UserInputGate;

// The scheduler with windows: the main window with its list, the tray icon, the Welcome
// page at the first update, AskOnExit's question, and the window placement. It attaches
// to the running engine as one more view of the document.
class WindowsFrontEnd : public QObject, public IFrontEnd {
    Q_OBJECT

public:
    // The [Settings] value that remembers a click on the reminder balloon.
    static constexpr const char* kReminderValue = "TrayReminder";
    static constexpr const char* kExitQuestion = QT_TRANSLATE_NOOP(
        "kora::WindowsFrontEnd",
        "Do you want to quit Koravia Scheduler?\n\nScheduled events are not recorded while the "
        "scheduler is not running.");

    WindowsFrontEnd();
    ~WindowsFrontEnd() override;

    std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) override;
    IMessageSink& Messages() override { return m_messages; }
    void Attach(const Scheduler& scheduler) override;
    void BeforeClock() override;
    void Started() override;
    bool ConfirmExit() override;
    void Closing() override;
    void ExitRefused() override;
    Result SavePlacement() override;
    void Detach() override;
    void EndOfSession() override { m_messages.SessionEnds(); }
    void Notify(const Notice& notice) override;

    // For tests: a message sink of their own instead of message boxes.
    void UseMessages(IMessageSink& messages) { m_messages.ShowWith(messages); }
    MainWindow* Window() const { return m_window.get(); }
    TrayIcon* Tray() const { return m_tray.get(); }
    UserInputGate* InputGate() const { return m_gate.get(); }
    // The programme guide's window, made when it is first opened (null until then).
    GuideWindow* Guide() const { return m_guide.get(); }
    void OpenGuide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindScheduleFileCommands();
    void KeepInReach(const Notice& notice);
    void ShowAbout();

    QtMessageSink m_boxes;
    SessionMessageSink m_messages;
    std::optional<Scheduler> m_scheduler;
    std::unique_ptr<ScheduleModel> m_model;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<ListCommands> m_commands;
    std::unique_ptr<UserInputGate> m_gate;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<GuideWindow> m_guide;
};

} // namespace kora

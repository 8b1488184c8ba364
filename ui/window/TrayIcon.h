#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace kora {

// The scheduler's icon in the desktop's tray (a StatusNotifierItem or the X11 tray):
// tooltip "Koravia Scheduler", the application icon, the menu "Open" / "E&xit". It
// knows no window: it asks for one through its signals.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kReminderTitle =
        QT_TRANSLATE_NOOP("kora::TrayIcon", "Koravia Scheduler is still running!");
    static constexpr const char* kReminderText = QT_TRANSLATE_NOOP(
        "kora::TrayIcon",
        "Koravia Scheduler will continue to run and handle your scheduled events while you are "
        "logged in.\n\nClick here to not show this reminder again.");

    // `reminders` false: the balloon was clicked away in an earlier run. With
    // `singleActivationShows` (a StatusNotifierItem host, which reports a click only as
    // one activation) a single activation shows the window too.
    TrayIcon(bool reminders, bool singleActivationShows, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon; with the reminder, shows the balloon too, but only when the icon
    // was not there yet (an icon already present is left as it is).
    void Add(bool withReminder);
    void Remove();
    // A line under the tooltip "Koravia Scheduler" (a warning the user should see).
    void SetNote(const QString& note);
    // What is being recorded, in the tooltip above any note (empty: nothing).
    void SetRecording(const QString& recording);
    // What became of an event that still counts, when its recording failed, under what
    // is being recorded (empty: nothing).
    void SetOutcome(const QString& outcome);
    QString ToolTip() const;
    // How often and how long the reminder waits for the tray to place the icon.
    static constexpr int kIconWaits = 30;
    static constexpr int kIconWait = 100; // ms
    bool IsPresent() const { return m_present; }
    int RemindersShown() const { return m_remindersShown; }
    // The icon's menu, once the icon was made (null before).
    QMenu* Menu() const { return m_menu; }
    // Whether the desktop shows tray icons at all.
    static bool DesktopHasTray();

signals:
    void showRequested();
    void exitRequested();
    // The balloon was clicked: its promise is kept, the reminder is not shown again.
    void remindersDeclined();

private:
    void ShowReminderAtTheIcon(int waitsLeft);
    void Create();

    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    bool m_present = false;
    bool m_reminders;
    int m_remindersShown = 0;
    bool m_singleActivationShows;
    QString m_note;
    QString m_recording;
    QString m_outcome;
};

} // namespace kora

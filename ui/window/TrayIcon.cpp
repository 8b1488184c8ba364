#include "ui/window/TrayIcon.h"

#include "ui/Artwork.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace kora {

TrayIcon::TrayIcon(bool reminders, bool singleActivationShows, QObject* parent)
    : QObject(parent), m_reminders(reminders), m_singleActivationShows(singleActivationShows) {}

void TrayIcon::Create() {
    // Made when it is first needed: a window that is never hidden needs no icon.
    m_icon = new QSystemTrayIcon(this);
    m_menu = new QMenu;
    m_icon->setIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    m_icon->setToolTip(ToolTip());
    m_menu->addAction(tr("Open"), this, &TrayIcon::showRequested);
    m_menu->addAction(tr("E&xit"), this, &TrayIcon::exitRequested);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick ||
                    (reason == QSystemTrayIcon::Trigger && m_singleActivationShows)) {
                    emit showRequested();
                }
            });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
        m_reminders = false;
        emit remindersDeclined();
    });
}

TrayIcon::~TrayIcon() {
    delete m_menu;
}

bool TrayIcon::DesktopHasTray() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::Add(bool withReminder) {
    if (m_present) {
        return; // the icon is there: no second balloon
    }
    m_present = true;
    if (m_icon == nullptr) {
        Create();
    }
    m_icon->show();
    if (withReminder && m_reminders) {
        ++m_remindersShown;
        ShowReminderAtTheIcon(kIconWaits);
    }
}

void TrayIcon::ShowReminderAtTheIcon(int waitsLeft) {
    // A balloon drawn before the tray has taken the icon in points at the screen's corner
    // (where a new icon is until it is docked): it waits, a little, until the icon has its
    // place.
    if (!m_present) {
        return;
    }
    const QRect at = m_icon->geometry();
    if ((at.isEmpty() || at.topLeft() == QPoint(0, 0)) && waitsLeft > 0) {
        QTimer::singleShot(kIconWait, this,
                           [this, waitsLeft] { ShowReminderAtTheIcon(waitsLeft - 1); });
        return;
    }
    m_icon->showMessage(tr(kReminderTitle), tr(kReminderText), QSystemTrayIcon::Information);
}

QString TrayIcon::ToolTip() const {
    QString tip = tr("Koravia Scheduler");
    for (const QString& line : {m_recording, m_outcome, m_note}) {
        if (!line.isEmpty()) {
            tip += QLatin1Char('\n') + line;
        }
    }
    return tip;
}

void TrayIcon::SetRecording(const QString& recording) {
    m_recording = recording;
    if (m_icon != nullptr) {
        m_icon->setToolTip(ToolTip());
    }
}

void TrayIcon::SetOutcome(const QString& outcome) {
    m_outcome = outcome;
    if (m_icon != nullptr) {
        m_icon->setToolTip(ToolTip());
    }
}

void TrayIcon::SetNote(const QString& note) {
    m_note = note;
    if (m_icon != nullptr) {
        m_icon->setToolTip(ToolTip());
    }
}

void TrayIcon::Remove() {
    m_present = false;
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

} // namespace kora

#include "ui/window/TrayIcon.h"

#include "ui/Artwork.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMenu>
#include <QSystemTrayIcon>

namespace kora {
namespace {

// Where the desktop hosts StatusNotifierItems, a click on the icon arrives only as one
// activation: that activation opens the window too.
bool HostReportsSingleActivations() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr &&
           bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

} // namespace

TrayIcon::TrayIcon(bool reminders, QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu), m_reminders(reminders),
      m_singleActivationShows(HostReportsSingleActivations()) {
    m_icon->setIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    m_icon->setToolTip(QStringLiteral("Koravia Scheduler"));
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
    m_icon->show();
    if (withReminder && m_reminders) {
        ++m_remindersShown;
        m_icon->showMessage(QString::fromLatin1(kReminderTitle), QString::fromLatin1(kReminderText),
                            QSystemTrayIcon::Information);
    }
}

void TrayIcon::Remove() {
    m_present = false;
    m_icon->hide();
}

} // namespace kora

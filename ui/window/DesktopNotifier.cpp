/*
 * Sends desktop notifications over D-Bus and remembers which of them open an event. The
 * constructor subscribes to the server's ActionInvoked and NotificationClosed signals. Notify
 * sends an asynchronous Notify call, and once the server answers with the notification's number it
 * files the station and start under that number in m_events. ActionInvoked looks that number up,
 * emits openRequested for the default action and forgets the entry; NotificationClosed forgets it
 * too, so m_events holds only notices still shown.
 */
#include "ui/window/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kora {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    m_bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                  SLOT(ActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                  SLOT(NotificationClosed(uint, uint)));
}

void DesktopNotifier::Notify(const QString& summary, const QString& body, bool critical,
                             const QString& station, double start) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // A start of exactly 0 means no event: such a notice gets no action and is never filed.
    const bool aboutEvent = start != 0;
    // Notify's arguments in order: app name, replaces-id 0 (a new notice), app icon, summary,
    // body, actions as key/label pairs, hints (urgency 2 when critical, else 1) and expiry, where
    // 0 keeps a critical notice until closed and -1 leaves the timeout to the server.
    call << QStringLiteral("Koravia Scheduler") << 0u << QStringLiteral("org.koravia.KoraScheduler")
         << summary << body
         << (aboutEvent ? QStringList{QStringLiteral("default"), tr("Show")} : QStringList())
         << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(critical ? 2 : 1)},
                        {QStringLiteral("desktop-entry"),
                         QStringLiteral("org.koravia.KoraScheduler")}}
         << (critical ? 0 : -1);
    call.setAutoStartService(true);
    // Not waited for: the server answers with the notification's number.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, pending, station, start, aboutEvent] {
                const QDBusPendingReply<uint> reply = *pending;
                // An error reply, such as when no server answers, is invalid and files nothing;
                // the watcher is freed either way.
                if (reply.isValid() && aboutEvent) {
                    m_events[reply.value()] = {station, start};
                }
                pending->deleteLater();
            });
}

void DesktopNotifier::ActionInvoked(uint id, const QString& action) {
    const auto it = m_events.find(id);
    if (it == m_events.end()) {
        return;
    }
    if (action == QLatin1String("default")) {
        emit openRequested(it->second.first, it->second.second);
    }
    m_events.erase(it);
}

void DesktopNotifier::NotificationClosed(uint id, uint reason) {
    (void)reason;
    // Closed notifications are forgotten: a scheduler runs for months.
    m_events.erase(id);
}

} // namespace kora

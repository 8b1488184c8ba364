/*
 * Keeps an automation start alive while its callers stay on the bus. NoteCaller records each new
 * unique name, stops the start-up timer and watches the name for unregistration; Left removes a
 * name and emits finished once none remain. If no caller is noted within kFirstCallerWaitMs, the
 * single-shot timer emits finished instead.
 */
#include "shell/AutomationLifetime.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace kora {

AutomationLifetime::AutomationLifetime(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection), m_watcher(new QDBusServiceWatcher(this)) {
    m_watcher->setConnection(m_connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationLifetime::Left);
    m_firstCaller.setSingleShot(true);
    connect(&m_firstCaller, &QTimer::timeout, this, &AutomationLifetime::finished);
    m_firstCaller.start(kFirstCallerWaitMs);
}

void AutomationLifetime::NoteCaller(const QString& uniqueName) {
    // An empty name, or one already counted, changes nothing.
    if (uniqueName.isEmpty() || m_callers.contains(uniqueName)) {
        return;
    }
    // The first caller ends the wait; from then on only callers leaving can end the start.
    m_firstCaller.stop();
    m_callers.insert(uniqueName);
    m_watcher->addWatchedService(uniqueName);
    // A caller may have left before the watch was in place (a one-call command line
    // tool): ask the bus whether it is still there.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << uniqueName;
    auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, uniqueName] {
        const QDBusPendingReply<bool> owned = *pending;
        // A failed query leaves the caller counted; only a clear "no owner" answer removes it.
        if (owned.isValid() && !owned.value()) {
            Left(uniqueName);
        }
        pending->deleteLater();
    });
}

void AutomationLifetime::Left(const QString& uniqueName) {
    // Names not counted are ignored, so the watcher's signal and the NameHasOwner answer for the
    // same departure emit finished at most once.
    if (!m_callers.remove(uniqueName)) {
        return;
    }
    m_watcher->removeWatchedService(uniqueName);
    if (m_callers.isEmpty()) {
        emit finished();
    }
}

} // namespace kora

/*
 * Serves org.freedesktop.Application calls for the scheduler's bus object. Each method first
 * passes the caller's bus name to the service's NoteCaller. Open queues the local files with the
 * engine, answers the call at once, and runs the queued imports and refusal messages on a later
 * pass of the event loop.
 */
#include "shell/dbus/ApplicationAdaptor.h"

#include "core/IMessageSink.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"

#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>

namespace kora {

ApplicationAdaptor::ApplicationAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {}

void ApplicationAdaptor::Activate(const QVariantMap&) {
    m_service.NoteCaller(Call().message().service());
    m_service.RequestActivation();
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
    m_service.NoteCaller(Call().message().service());
    // The files are queued before the acknowledgement (a later call finds them) and read
    // after it.
    QStringList refused;
    for (const QString& uri : uris) {
        if (const auto path = LocalPath(uri)) {
            // Queued while the call is being served, so a call that arrives after this one finds
            // the file in the queue.
            m_service.Engine().QueueImport(*path);
        } else {
            refused << uri;
        }
    }
    // With a delayed reply, Qt sends no reply of its own when the slot returns, so the reply sent
    // here is the only one.
    Call().setDelayedReply(true);
    Call().connection().send(Call().message().createReply());
    // A queued invocation runs after this slot returns, so the imports and messages come after the
    // caller has its reply. `refused` is captured by value because the lambda runs after the call
    // ends.
    QMetaObject::invokeMethod(
        this,
        [this, refused] {
            m_service.Engine().CarryOutQueuedImports();
            for (const QString& uri : refused) {
                m_service.Messages().ShowMessage(
                    tr("%1: only files on this computer can be opened.")
                        .arg(uri.left(200))
                        .toStdString());
            }
        },
        Qt::QueuedConnection);
}

void ApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
    m_service.NoteCaller(Call().message().service());
}

} // namespace kora

#include "shell/dbus/ApplicationAdaptor.h"

#include "core/IMessageSink.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"

#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>
#include <QUrl>

namespace kora {

ApplicationAdaptor::ApplicationAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {}

std::optional<std::string> ApplicationAdaptor::LocalPath(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() ||
        (!url.host().isEmpty() && url.host() != "localhost")) {
        return std::nullopt;
    }
    // The bytes of the name, so that a name that is not UTF-8 survives.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

void ApplicationAdaptor::Activate(const QVariantMap&) {
    m_service.NoteCaller(Call().message().service());
    m_service.RequestActivation();
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
    m_service.NoteCaller(Call().message().service());
    Call().setDelayedReply(true);
    Call().connection().send(Call().message().createReply());
    QMetaObject::invokeMethod(
        this,
        [this, uris] {
            for (const QString& uri : uris) {
                if (const auto path = LocalPath(uri)) {
                    m_service.Engine().ImportEventFile(*path);
                } else {
                    m_service.Messages().ShowMessage(uri.left(200).toStdString() +
                                                     ": only files on this computer can be "
                                                     "opened.");
                }
            }
        },
        Qt::QueuedConnection);
}

void ApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
    m_service.NoteCaller(Call().message().service());
}

} // namespace kora

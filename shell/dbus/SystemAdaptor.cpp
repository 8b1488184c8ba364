#include "shell/dbus/SystemAdaptor.h"

#include "shell/dbus/BusObject.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>

namespace kora {

SystemAdaptor::SystemAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {}

void SystemAdaptor::Execute(const QString& command) {
    m_service.NoteCaller(Call().message().service());
    Call().setDelayedReply(true);
    Call().connection().send(Call().message().createReply());
    // Carried out after this call has returned; the import may show a message.
    QMetaObject::invokeMethod(
        this, [this, text = command.toStdString()] { m_service.Engine().ExecuteCommand(text); },
        Qt::QueuedConnection);
}

} // namespace kora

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
    ScheduleEngine& engine = m_service.Engine();
    std::string text = command.toStdString();
    // Queued before the acknowledgement, so that whatever the caller asks next finds the
    // file; read after it, as the open command has it (the import may show a message).
    const bool queued = engine.QueueCommand(text);
    Call().setDelayedReply(true);
    Call().connection().send(Call().message().createReply());
    QMetaObject::invokeMethod(
        this,
        [&engine, queued, text = std::move(text)] {
            if (queued) {
                engine.CarryOutQueuedImports();
            } else {
                engine.ExecuteCommand(text); // tells why it opens nothing
            }
        },
        Qt::QueuedConnection);
}

} // namespace kora

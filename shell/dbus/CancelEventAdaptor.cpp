#include "shell/dbus/CancelEventAdaptor.h"

#include "shell/dbus/BusArguments.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"

#include <QDBusError>
#include <QDBusMessage>

namespace kora {

CancelEventAdaptor::CancelEventAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {}

bool CancelEventAdaptor::CancelEvent(const QString& station, const QString& date,
                                     const QString& time) {
    m_service.NoteCaller(Call().message().service());
    const auto s = BusArguments::Text(station);
    const auto d = BusArguments::Text(date);
    const auto t = BusArguments::Text(time);
    if (!s || !d || !t) {
        Call().sendErrorReply(QDBusError::InvalidArgs,
                              QStringLiteral("An argument is longer than any event file's value."));
        return false;
    }
    try {
        return m_service.Engine().CancelEvent(*s, *d, *t);
    } catch (const std::exception& error) {
        Call().sendErrorReply(QDBusError::Failed, QString::fromStdString(error.what()));
        return false;
    }
}

} // namespace kora

#include "shell/dbus/ScheduleAdaptor.h"

#include "shell/EventJson.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/ConflictWatch.h"

#include <QDBusMessage>

namespace kora {

ScheduleAdaptor::ScheduleAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {}

bool ScheduleAdaptor::TrayMode() const {
    return m_service.TrayMode();
}

qlonglong ScheduleAdaptor::NextWakeup() const {
    return m_service.NextWakeup();
}

QString ScheduleAdaptor::Conflicts() {
    m_service.NoteCaller(Call().message().service());
    return m_service.Conflicts() != nullptr ? QString::fromStdString(m_service.Conflicts()->Json())
                                            : QStringLiteral("{\"conflicts\":[]}");
}

QString ScheduleAdaptor::ListEvents() {
    m_service.NoteCaller(Call().message().service());
    // As the schedule will stand: a cancel that was answered true is not undone by a
    // list taken while its removal waits behind the recorder.
    return QString::fromStdString(EventJson::Schedule(m_service.Engine().EventsAsTheyWillStand()));
}

} // namespace kora

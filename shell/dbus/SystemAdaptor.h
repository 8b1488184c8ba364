#pragma once

#include "shell/dbus/BusObject.h"

#include <QDBusAbstractAdaptor>

namespace kora {

class SchedulerBusService;

// KoraScheduler.System: Execute(command), the desktop's open command. The empty reply,
// the positive acknowledgement, goes out for any text before the command is carried out.
class SystemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "KoraScheduler.System")

public:
    SystemAdaptor(QObject* object, SchedulerBusService& service);

public slots:
    void Execute(const QString& command);

private:
    // The call being served.
    QDBusContext& Call() { return BusObject::ContextOf(this); }

    SchedulerBusService& m_service;
};

} // namespace kora

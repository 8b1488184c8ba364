#pragma once

#include "shell/dbus/BusObject.h"

#include <QDBusAbstractAdaptor>

namespace kora {

class SchedulerBusService;

// KoraScheduler.IKoraScheduler: CancelEvent(station, date, time) -> removed.
class CancelEventAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "KoraScheduler.IKoraScheduler")

public:
    CancelEventAdaptor(QObject* object, SchedulerBusService& service);

public slots:
    bool CancelEvent(const QString& station, const QString& date, const QString& time);

private:
    // The call being served.
    QDBusContext& Call() { return BusObject::ContextOf(this); }

    SchedulerBusService& m_service;
};

} // namespace kora

#pragma once

#include "shell/dbus/BusObject.h"

#include <QDBusAbstractAdaptor>

namespace kora {

class SchedulerBusService;

// KoraScheduler.Schedule, read-only access for scripts: ListEvents gives the events in
// memory, in document order with their states as they stand, as the JSON of
// "KoraScheduler --dump --json". The property TrayMode says whether the scheduler was
// started in tray mode.
class ScheduleAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "KoraScheduler.Schedule")
    Q_PROPERTY(bool TrayMode READ TrayMode)
    Q_PROPERTY(qlonglong NextWakeup READ NextWakeup)

public:
    ScheduleAdaptor(QObject* object, SchedulerBusService& service);

    bool TrayMode() const;
    // The next wake-up: the next due start less the lead time, seconds since 1970 UTC; 0
    // when nothing is to come.
    qlonglong NextWakeup() const;

public slots:
    QString ListEvents();
    // The overlapping events and where they overlap:
    // {"conflicts":[{"first":{...},"second":{...},"from":"...","until":"..."}]}
    // (ConflictWatch::Json).
    QString Conflicts();

private:
    // The call being served.
    QDBusContext& Call() { return BusObject::ContextOf(this); }

    SchedulerBusService& m_service;
};

} // namespace kora

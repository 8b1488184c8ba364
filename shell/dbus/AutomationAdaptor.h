#pragma once

#include "shell/dbus/BusObject.h"

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QVariantList>

namespace kora {

class SchedulerBusService;

// Koravia.Automation: calls by dispatch identifier, the late-bound way. GetIDsOfNames
// gives 1 for CancelEvent in any letter case; Invoke(1, [station, date, time]) changes
// each argument to a text as VariantChangeType would and returns a boolean. Failures are
// the errors Koravia.Automation.Error.UnknownName, MemberNotFound, BadParamCount,
// TypeMismatch (naming the argument) and Exception (with the failure's description).
class AutomationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Koravia.Automation")

public:
    static constexpr const char* kErrorPrefix = "Koravia.Automation.Error.";

    AutomationAdaptor(QObject* object, SchedulerBusService& service);

public slots:
    int GetIDsOfNames(const QString& name);
    QDBusVariant Invoke(int dispid, const QVariantList& arguments);

private:
    // The call being served.
    QDBusContext& Call() { return BusObject::ContextOf(this); }

    void Fail(const char* error, const QString& text);

    SchedulerBusService& m_service;
};

} // namespace kora

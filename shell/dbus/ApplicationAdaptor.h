#pragma once

#include "shell/dbus/BusObject.h"

#include <optional>
#include <string>

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantMap>

namespace kora {

class SchedulerBusService;

// org.freedesktop.Application at /org/koravia/KoraScheduler, what the desktop uses for
// an application whose desktop file says DBusActivatable: Open carries out the open
// command for each file:// URI (acknowledged first, as Execute is), Activate shows the
// main window. ActivateAction does nothing.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject* object, SchedulerBusService& service);

    // The local path of a file:// URI, percent-decoded to its bytes; nothing for any
    // other URI.
    static std::optional<std::string> LocalPath(const QString& uri);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    // The call being served.
    QDBusContext& Call() { return BusObject::ContextOf(this); }

    SchedulerBusService& m_service;
};

} // namespace kora

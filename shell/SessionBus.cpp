/*
 * Opens the session bus under one fixed connection name. The address comes from
 * DBUS_SESSION_BUS_ADDRESS, or else from the "bus" socket in XDG_RUNTIME_DIR when that socket
 * exists; any failure fills `why` instead.
 */
#include "shell/SessionBus.h"

#include <QDBusError>
#include <QFileInfo>

namespace kora {

std::optional<QDBusConnection> SessionBus::Connect(QString& why) {
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = runtime + QStringLiteral("/bus");
        if (runtime.isEmpty() || !QFileInfo(socket).exists()) {
            why = QStringLiteral("DBUS_SESSION_BUS_ADDRESS is not set and there is no socket at ") +
                  (runtime.isEmpty() ? QStringLiteral("$XDG_RUNTIME_DIR/bus") : socket);
            return std::nullopt;
        }
        address = QStringLiteral("unix:path=") + socket;
    }
    QDBusConnection bus =
        QDBusConnection::connectToBus(address, QString::fromLatin1(kConnectionName));
    if (!bus.isConnected()) {
        why = QStringLiteral("the one at ") + address + QStringLiteral(" cannot be reached: ") +
              bus.lastError().message();
        // Qt keeps the name registered even when the connection fails; dropping it lets a later
        // Connect try afresh instead of getting this dead connection back.
        Disconnect();
        return std::nullopt;
    }
    return bus;
}

void SessionBus::Disconnect() {
    QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
}

} // namespace kora

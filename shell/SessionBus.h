#pragma once

#include <optional>

#include <QDBusConnection>
#include <QString>

namespace kora {

// The user's D-Bus session bus: $DBUS_SESSION_BUS_ADDRESS, or the socket "bus" in
// $XDG_RUNTIME_DIR where a session manager provides one. Never a bus launched on demand.
class SessionBus {
public:
    // The connection, or nothing with `why` saying which bus could not be reached and why.
    static std::optional<QDBusConnection> Connect(QString& why);
    // Closes the connection; before the application object goes, so that the bus's
    // thread has nothing left to deliver.
    static void Disconnect();

    static constexpr const char* kConnectionName = "kora-session";
};

} // namespace kora

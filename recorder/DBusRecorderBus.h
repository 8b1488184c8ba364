#pragma once

#include "recorder/IRecorderBus.h"

#include <QDBusConnection>

namespace kora {

// The recorder on a D-Bus session bus: "running" is an owner of Koravia.Application,
// "can be started" is the name being activatable, starting is D-Bus activation, and
// the calls are Koravia.Automation.Invoke on /Koravia/Application of the owner's
// unique name. Calls block the calling thread (no events are processed meanwhile)
// until the answer comes or `callTimeoutMs` passes (-1: the bus's default, 25 s). Every
// method may be called from any thread (one at a time).
class DBusRecorderBus : public IRecorderBus {
public:
    explicit DBusRecorderBus(const QDBusConnection& connection, int callTimeoutMs = -1);

    std::string RecorderOwner() override;
    bool RecorderActivatable() override;
    std::string LaunchRecorder() override;
    RecorderValue Invoke(const std::string& owner, std::int32_t dispid,
                         const std::vector<std::int32_t>& arguments) override;

    // A D-Bus value as an automation value (a recorder's result, or an argument a
    // caller passed to the scheduler's own automation interface).
    static RecorderValue ValueOf(const QVariant& value);

private:
    QDBusConnection m_connection;
    int m_callTimeoutMs;
};

} // namespace kora

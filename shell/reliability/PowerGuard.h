#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

namespace kora {

// Keeps the machine awake for recordings through systemd-logind on the system bus:
// - a block inhibitor for sleep, shutdown and idle while a recording is due or running,
//   with a reason a person understands in the desktop's shutdown dialog; one for the
//   scheduler, renewed when its reason changes, released when nothing is due;
// - a delay inhibitor all the time, so that when the machine goes to sleep or shuts down
//   anyway the scheduler hears of it first (`goingDown`), stops a recording cleanly and
//   saves; then it lets go (`Released`), and takes it back on resume (`resumed`).
//
// Error contract: never throws. When logind refuses or is not there, `refused` is emitted
// once with the reason, and the scheduler goes on without inhibitors.
class PowerGuard : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kWho = "Koravia Scheduler";

    // `systemBus` may be unconnected: then every inhibitor is refused (once).
    explicit PowerGuard(const QDBusConnection& systemBus, QObject* parent = nullptr);

    // Holds the block inhibitor with this reason, or releases it (nothing due).
    void SetDue(const std::optional<QString>& reason);
    // Takes the delay inhibitor (at start and on resume).
    void TakeDelay();
    // Lets the machine go on going down: the scheduler has done what it must.
    void ReleaseDelay();

signals:
    // The machine is about to sleep (true) or shut down (false).
    void goingDown(bool sleep);
    // Back from sleep.
    void resumed();
    // logind refused or is missing; said once.
    void refused(const QString& why);

private slots:
    void PrepareForSleep(bool start);
    void PrepareForShutdown(bool start);

private:
    std::optional<QDBusUnixFileDescriptor> Inhibit(const QString& what, const QString& why,
                                                   const QString& mode);

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_block;
    QString m_blockReason;
    QDBusUnixFileDescriptor m_delay;
    bool m_refusalSaid = false;
};

} // namespace kora

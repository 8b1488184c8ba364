#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QTimer>

class QDBusServiceWatcher;

namespace kora {

// How long an automation start lives: until the last program that called it has left
// the bus, or 60 seconds when no program ever calls.
class AutomationLifetime : public QObject {
    Q_OBJECT

public:
    static constexpr int kFirstCallerWaitMs = 60000;

    AutomationLifetime(const QDBusConnection& connection, QObject* parent = nullptr);

    // A call from this unique name arrived.
    void NoteCaller(const QString& uniqueName);

signals:
    void finished();

private:
    void Left(const QString& uniqueName);

    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher;
    QSet<QString> m_callers;
    QTimer m_firstCaller;
};

} // namespace kora

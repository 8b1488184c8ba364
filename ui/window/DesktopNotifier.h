#pragma once

#include <cstddef>
#include <map>
#include <utility>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace kora {

// Desktop notifications (org.freedesktop.Notifications on the session bus): a summary, a
// body, critical urgency where asked, and an action that opens the window at the event the
// notification is about. Without a notification server nothing is shown and nothing fails.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // The event (station and start) the action opens; start 0: no event.
    void Notify(const QString& summary, const QString& body, bool critical, const QString& station,
                double start);

    // Notifications shown and not closed whose action opens an event.
    std::size_t OpenNotices() const { return m_events.size(); }

signals:
    // The user chose the notification's action.
    void openRequested(const QString& station, double start);

private slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    // The events of the notifications still shown, by the server's numbers.
    std::map<uint, std::pair<QString, double>> m_events;
};

} // namespace kora

#include "recording/service/SchedulerLookup.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>

namespace kora::recording {
namespace {

// The scheduler's read-only list for scripts.
constexpr const char* kSchedulerService = "KoraScheduler.Document";
constexpr const char* kSchedulerPath = "/KoraScheduler/Document";
constexpr const char* kInterface = "KoraScheduler.Schedule";

} // namespace

SchedulerLookup::SchedulerLookup(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

void SchedulerLookup::Ask(int transportStreamId, int serviceId,
                          std::function<void(std::optional<ScheduledEvent>)> answer) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kSchedulerService), QLatin1String(kSchedulerPath), QLatin1String(kInterface),
        QStringLiteral("ListEvents"));
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, transportStreamId, serviceId, answer = std::move(answer)] {
                watcher->deleteLater();
                const QDBusPendingReply<QString> reply = *watcher;
                if (reply.isError()) {
                    answer(std::nullopt);
                    return;
                }
                answer(ScheduledEvent::Find(reply.value().toUtf8(), transportStreamId, serviceId,
                                            QDateTime::currentMSecsSinceEpoch()));
            });
}

} // namespace kora::recording

#pragma once

#include "recording/service/ScheduledEvent.h"

#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QObject>

namespace kora::recording {

// Asks the running scheduler which event is being recorded on a channel, through its
// read-only list (ListEvents), without waiting for the answer. A scheduler that does not
// run is never started for it; no answer, a late one (kTimeoutMs) or one without such an
// event give nothing.
class SchedulerLookup : public QObject {
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 10000;

    explicit SchedulerLookup(QDBusConnection bus, QObject* parent = nullptr);

    void Ask(int transportStreamId, int serviceId,
             std::function<void(std::optional<ScheduledEvent>)> answer);

private:
    QDBusConnection m_bus;
};

} // namespace kora::recording

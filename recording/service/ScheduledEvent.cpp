#include "recording/service/ScheduledEvent.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora::recording {
namespace {

constexpr int kActive = 3;

std::optional<qint64> TimeOf(const QJsonValue& value) {
    const QJsonObject date = value.toObject();
    if (date.value(QStringLiteral("status")).toInt(-1) != 0) {
        return std::nullopt; // not a valid date
    }
    return ScheduledEvent::WallClockOf(date.value(QStringLiteral("dt")).toDouble(NAN));
}

} // namespace

std::optional<qint64> ScheduledEvent::WallClockOf(double oleDate) {
    // The list's dates lie within years 100 to 9999; anything else is not a date.
    if (!std::isfinite(oleDate) || oleDate < -657434.0 || oleDate > 2958466.0) {
        return std::nullopt;
    }
    // Before 1899-12-30 the fraction counts forwards from the whole day below zero.
    const double days = std::trunc(oleDate);
    const double fraction = std::fabs(oleDate - days);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    const qint64 ms = std::llround(fraction * 86400000.0);
    const QDateTime local = QDateTime(date, QTime(0, 0)).addMSecs(ms);
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local.toMSecsSinceEpoch();
}

std::optional<ScheduledEvent> ScheduledEvent::Find(const QByteArray& json, int transportStreamId,
                                                   int serviceId, qint64 nowMs) {
    const QJsonArray events =
        QJsonDocument::fromJson(json).object().value(QStringLiteral("events")).toArray();
    std::optional<ScheduledEvent> found;
    bool foundActive = false;
    bool foundAround = false;
    for (const QJsonValue& value : events) {
        const QJsonObject event = value.toObject();
        if (event.value(QStringLiteral("transportStreamId")).toInt(-1) != transportStreamId ||
            event.value(QStringLiteral("serviceId")).toInt(-1) != serviceId) {
            continue;
        }
        const auto start = TimeOf(event.value(QStringLiteral("start")));
        const auto end = TimeOf(event.value(QStringLiteral("end")));
        if (!start || !end) {
            continue;
        }
        const bool active = event.value(QStringLiteral("status")).toInt() == kActive;
        const bool around = *start <= nowMs && nowMs < *end;
        // Active beats around-now; among equals the first in the list stays.
        if (found && (foundActive > active || (foundActive == active && foundAround >= around))) {
            continue;
        }
        if (!active && !around) {
            continue;
        }
        found = ScheduledEvent{event.value(QStringLiteral("station")).toString().toStdString(),
                               event.value(QStringLiteral("title")).toString().toStdString(),
                               *start, *end};
        foundActive = active;
        foundAround = around;
    }
    return found;
}

} // namespace kora::recording

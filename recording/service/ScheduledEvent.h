#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QtGlobal>

namespace kora::recording {

// What the recorder learns of the event it records from the scheduler's list: for the
// file's name, the safety net's end and the outcome.
struct ScheduledEvent {
    std::string station;
    std::string title;
    qint64 startMs = 0; // the wall clock, milliseconds since 1970 UTC
    qint64 endMs = 0;

    // The event with these numbers in the scheduler's ListEvents answer: an active one
    // (the one around `nowMs` when there are several), else one around `nowMs` in any
    // state; nothing when none has the numbers or the answer is not the list's JSON.
    static std::optional<ScheduledEvent> Find(const QByteArray& json, int transportStreamId,
                                              int serviceId, qint64 nowMs);
    // A date as the list gives it (days since 1899-12-30, local time) on the wall clock.
    static std::optional<qint64> WallClockOf(double oleDate);
};

} // namespace kora::recording

#pragma once

#include "core/COleDateTime.h"
#include "core/COleDateTimeSpan.h"

#include <cstdint>

namespace kora {

// Time the scheduler's clock adds around every event, so that a programme that begins a
// little early or overruns is recorded whole: the clock treats an event as starting
// startEarlySeconds before its start and ending endLateSeconds after its end. The event's
// own times stay as they are; only the rules that compare them with the clock (the state
// rules, conflicts, keeping the machine awake) use the padded ones.
struct Padding {
    std::int64_t startEarlySeconds = 0;
    std::int64_t endLateSeconds = 0;

    bool operator==(const Padding&) const = default;

    COleDateTime Start(const COleDateTime& start) const { return Shift(start, -startEarlySeconds); }
    COleDateTime End(const COleDateTime& end) const { return Shift(end, endLateSeconds); }

    // A time moved by whole seconds on the local scale. Nothing to move leaves the value
    // bit for bit (stored times are matched exactly), and a time that is not valid stays
    // what it is.
    static COleDateTime Shift(const COleDateTime& time, std::int64_t seconds) {
        if (seconds == 0 || time.m_status != COleDateTime::valid) {
            return time;
        }
        return time + COleDateTimeSpan(static_cast<double>(seconds) / 86400.0);
    }
};

} // namespace kora

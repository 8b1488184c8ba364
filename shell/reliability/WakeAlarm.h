#pragma once

#include <cstdint>
#include <string>

namespace kora {

// Wakes the machine from suspend at a time, where the system lets this user do so: a
// timer on CLOCK_REALTIME_ALARM (which needs the CAP_WAKE_ALARM capability). Where it
// does not, the scheduler relies on the shutdown hook that sets the real-time clock from
// the next wake-up time (examples/).
//
// Error contract: never throws. Arm returns false with the system's reason when the
// platform refuses; the previous alarm, if any, stays.
class WakeAlarm {
public:
    WakeAlarm() = default;
    ~WakeAlarm();
    WakeAlarm(const WakeAlarm&) = delete;
    WakeAlarm& operator=(const WakeAlarm&) = delete;

    // Wakes at this time (seconds since 1970 UTC); 0 clears the alarm.
    bool Arm(std::int64_t utcSeconds, std::string& why);
    // Blocks until the armed alarm goes off; false when none is armed or waiting fails.
    bool Wait();

private:
    int m_timer = -1;
};

} // namespace kora

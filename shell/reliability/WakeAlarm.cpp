#include "shell/reliability/WakeAlarm.h"

#include <cerrno>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace kora {

WakeAlarm::~WakeAlarm() {
    if (m_timer >= 0) {
        ::close(m_timer);
    }
}

bool WakeAlarm::Arm(std::int64_t utcSeconds, std::string& why) {
    if (m_timer < 0) {
        m_timer = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
        if (m_timer < 0) {
            why = std::strerror(errno);
            if (errno == EPERM) {
                why += " (waking the computer needs the CAP_WAKE_ALARM capability)";
            }
            return false;
        }
    }
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(utcSeconds > 0 ? utcSeconds : 0);
    if (::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &when, nullptr) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace kora

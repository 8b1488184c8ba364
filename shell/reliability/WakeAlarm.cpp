#include "shell/reliability/WakeAlarm.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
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

bool WakeAlarm::Wait() {
    if (m_timer < 0) {
        return false;
    }
    pollfd ready{m_timer, POLLIN, 0};
    int result = 0;
    do {
        result = ::poll(&ready, 1, -1);
    } while (result < 0 && errno == EINTR);
    std::uint64_t expirations = 0;
    return result > 0 && ::read(m_timer, &expirations, sizeof expirations) ==
                             static_cast<ssize_t>(sizeof expirations);
}

} // namespace kora

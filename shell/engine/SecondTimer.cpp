#include "shell/engine/SecondTimer.h"

#include "core/IClock.h"

namespace kora {

SecondTimer::SecondTimer(IClock& clock, QObject* parent) : QObject(parent), m_clock(clock) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SecondTimer::Fire);
}

void SecondTimer::Start() {
    Arm();
}

void SecondTimer::Stop() {
    m_timer.stop();
}

void SecondTimer::Arm() {
    const qint64 now = m_clock.NowMilliseconds();
    m_target = (now / 1000 + 1) * 1000;
    m_timer.start(static_cast<int>(m_target - now) + kLateMilliseconds);
}

void SecondTimer::Fire() {
    const qint64 now = m_clock.NowMilliseconds();
    if (now < m_target && m_target - now <= 1000) {
        // Early (timer slack, or the clock was set back a little): wait for the second.
        m_timer.start(static_cast<int>(m_target - now) + kLateMilliseconds);
        return;
    }
    // On time, late, or the clock was set back further: tick now and align anew.
    Arm();
    emit tick();
}

} // namespace kora

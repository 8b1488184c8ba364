#pragma once

#include <QObject>
#include <QTimer>

namespace kora {

class IClock;

// The one-second clock of the scheduler. It fires a few milliseconds after each whole
// second of the system clock and aligns itself again at every tick, so it never drifts
// and a tick never comes before its second has begun; a tick that comes late (the
// thread was busy, the machine slept) simply comes later.
class SecondTimer : public QObject {
    Q_OBJECT

public:
    // How long after the whole second a tick comes.
    static constexpr int kLateMilliseconds = 5;

    explicit SecondTimer(IClock& clock, QObject* parent = nullptr);

    void Start();
    void Stop();

signals:
    void tick();

private:
    void Arm();
    void Fire();

    IClock& m_clock;
    QTimer m_timer;
    qint64 m_target = 0; // the milliseconds of the second the next tick belongs to
};

} // namespace kora

#pragma once

#include <optional>

#include <QObject>
#include <QTimer>

class QLabel;

namespace kora {

// The status bar's CAP, NUM and SCRL: shown while the lock key is on, where the platform
// reports key states (X11); blank where it cannot (Wayland, no display).
class LockKeyIndicators : public QObject {
    Q_OBJECT

public:
    LockKeyIndicators(QLabel* caps, QLabel* num, QLabel* scroll, QObject* parent = nullptr);

    // The lock keys' state as bits 1 (Caps), 2 (Num), 4 (Scroll); nothing when unknown.
    static std::optional<unsigned> State();

private:
    void Update();

    QLabel* m_caps;
    QLabel* m_num;
    QLabel* m_scroll;
    QTimer m_poll;
};

} // namespace kora

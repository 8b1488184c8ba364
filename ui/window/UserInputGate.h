#pragma once

#include <deque>
#include <memory>

#include <QEvent>
#include <QObject>
#include <QPointer>

namespace kora {

// While the scheduler waits for the recorder, the user's input (keys, mouse, wheel) is
// held back rather than acted upon, and replayed in its order when the wait ends, as a
// program's message queue holds it while the program is busy. Painting and the bus go on
// meanwhile, so the windows never look frozen.
//
// A window's close goes through: it only hides the main window (and cancels a dialog),
// which changes nothing in the schedule, and Qt hides a window whose close event is held
// at once anyway, so holding it would only postpone what the close handler does (the
// tray icon) and leave the user with neither window nor icon.
class UserInputGate : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void SetHolding(bool holding);
    bool IsHolding() const { return m_holding; }
    std::size_t Held() const { return m_held.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Replay();

    struct HeldEvent {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    bool m_holding = false;
    bool m_replaying = false;
    std::deque<HeldEvent> m_held;
};

} // namespace kora

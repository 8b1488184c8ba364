#include "ui/window/UserInputGate.h"

#include <QCoreApplication>
#include <QWidget>

namespace kora {
namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

} // namespace

void UserInputGate::SetHolding(bool holding) {
    m_holding = holding;
    if (!holding) {
        Replay();
    }
}

bool UserInputGate::eventFilter(QObject* watched, QEvent* event) {
    // A key bound to an action reaches the action, not a widget: held all the same.
    const bool toInput = watched->isWidgetType() || event->type() == QEvent::Shortcut;
    if (!m_holding || m_replaying || !IsUserInput(event->type()) || !toInput) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Its key press is held, or, for a bound key, the shortcut that follows.
        return true;
    }
    m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void UserInputGate::Replay() {
    m_replaying = true;
    // One at a time: an event may start another wait, which holds the rest again.
    while (!m_held.empty() && !m_holding) {
        HeldEvent held = std::move(m_held.front());
        m_held.pop_front();
        if (held.target) {
            m_replaying = true;
            QCoreApplication::sendEvent(held.target, held.event.get());
        }
    }
    m_replaying = false;
}

} // namespace kora

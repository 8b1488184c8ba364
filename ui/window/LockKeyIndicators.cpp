/*
 * Polls the lock-key state every 300 ms where it can be read and writes CAP, NUM or SCRL into the
 * three labels. State takes the display from Qt's X11 native interface and calls
 * XkbGetIndicatorState, found at run time through dlsym. Without X11, a display or that symbol, it
 * returns nothing.
 */
#include "ui/window/LockKeyIndicators.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QLabel>

namespace kora {
namespace {

// XkbGetIndicatorState of the X library the X11 platform plugin has loaded; looked up,
// not linked, so that other platforms need no X library.
using GetIndicatorState = int (*)(void* display, unsigned deviceSpec, unsigned* state);
constexpr unsigned kUseCoreKeyboard = 0x0100;

} // namespace

LockKeyIndicators::LockKeyIndicators(QLabel* caps, QLabel* num, QLabel* scroll, QObject* parent)
    : QObject(parent), m_caps(caps), m_num(num), m_scroll(scroll) {
    connect(&m_poll, &QTimer::timeout, this, &LockKeyIndicators::Update);
    // The timer starts only when a first read succeeds; otherwise Update runs once and leaves
    // every label blank.
    if (State()) {
        m_poll.start(300);
    }
    Update();
}

std::optional<unsigned> LockKeyIndicators::State() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) {
        return std::nullopt;
    }
    // Looked up once per process, on the first call that gets past the display check.
    static const auto getState =
        reinterpret_cast<GetIndicatorState>(dlsym(RTLD_DEFAULT, "XkbGetIndicatorState"));
    unsigned state = 0;
    // A nonzero return is a failure and counts as unknown.
    if (getState == nullptr || getState(x11->display(), kUseCoreKeyboard, &state) != 0) {
        return std::nullopt;
    }
    return state;
}

void LockKeyIndicators::Update() {
    const std::optional<unsigned> state = State();
    // An unknown state reads as every key off, so all three labels are blank.
    const unsigned bits = state.value_or(0);
    m_caps->setText(bits & 1u ? QStringLiteral("CAP") : QString());
    m_num->setText(bits & 2u ? QStringLiteral("NUM") : QString());
    m_scroll->setText(bits & 4u ? QStringLiteral("SCRL") : QString());
}

} // namespace kora

#include "ui/window/QtPlacementWindow.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace kora {
namespace {

// More than half of the rectangle lies in one screen's available area.
bool MostlyOnAScreen(const QRect& rect) {
    const qint64 area = qint64(rect.width()) * rect.height();
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&rect, area](const QScreen* screen) {
        const QRect common = rect.intersected(screen->availableGeometry());
        return 2 * qint64(common.width()) * common.height() > area;
    });
}

// A rectangle at a screen's top edge, as one saved without a window manager is: a window
// manager's title bar above it would be off the screen and out of reach, so it comes down
// by the title bar's height (and is shortened when it would then reach past the bottom).
QRect BelowTheTitleBar(QRect rect, const QRect& available, int titleBar) {
    if (rect.top() >= available.top() + titleBar || rect.top() < available.top() - titleBar) {
        return rect;
    }
    rect.moveTop(available.top() + titleBar);
    if (rect.bottom() > available.bottom()) {
        rect.setBottom(available.bottom());
    }
    return rect;
}

// A rectangle stored under another scaling or screen layout may lie mostly off every
// screen now: it is moved onto the primary screen, as near to where it was as fits, and
// shrunk when it is larger. One that is mostly on a screen stays as stored. Either way its
// title bar stays on the screen.
QRect OnAVisibleScreen(const QRect& stored, int titleBar) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return stored;
    }
    if (MostlyOnAScreen(stored)) {
        const QScreen* screen = QGuiApplication::screenAt(stored.center());
        return BelowTheTitleBar(stored, (screen != nullptr ? screen : primary)->availableGeometry(),
                                titleBar);
    }
    const QRect available = primary->availableGeometry();
    const QSize size = stored.size().boundedTo(available.size());
    const int left = std::clamp(stored.left(), available.left(),
                                available.left() + available.width() - size.width());
    const int top = std::clamp(stored.top(), available.top(),
                               available.top() + available.height() - size.height());
    return BelowTheTitleBar({QPoint(left, top), size}, available, titleBar);
}

} // namespace

bool QtPlacementWindow::GetWindowPlacement(WINDOWPLACEMENT& placement) {
    const QRect normal =
        m_window->normalGeometry().isValid() ? m_window->normalGeometry() : m_window->geometry();
    placement.length = sizeof(WINDOWPLACEMENT);
    placement.flags = 0;
    placement.showCmd = m_window->isMaximized()   ? WINDOWPLACEMENT::SW_SHOWMAXIMIZED
                        : m_window->isMinimized() ? 2u
                        : m_window->isVisible()   ? WINDOWPLACEMENT::SW_SHOWNORMAL
                                                  : WINDOWPLACEMENT::SW_HIDE;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    return true;
}

void QtPlacementWindow::SetWindowPlacement(const WINDOWPLACEMENT& placement) {
    const RECT& r = placement.rcNormalPosition;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width > 0 && height > 0 && width < 100000 && height < 100000) {
        m_window->setGeometry(OnAVisibleScreen(
            QRect(r.left, r.top, width, height),
            m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_window)));
    }
    if (placement.showCmd != WINDOWPLACEMENT::SW_HIDE) {
        m_window->show();
    }
}

bool QtPlacementWindow::IsZoomed() {
    return m_window->isMaximized();
}

void QtPlacementWindow::FirstShow() {
    if (m_firstShow == WINDOWPLACEMENT::SW_SHOWMAXIMIZED) {
        m_window->showMaximized();
    } else {
        m_window->show();
    }
    m_firstShow = WINDOWPLACEMENT::SW_SHOWNORMAL; // only the first showing
}

} // namespace kora

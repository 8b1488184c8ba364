#include "ui/window/QtPlacementWindow.h"

#include <QWidget>

namespace kora {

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
        m_window->setGeometry(r.left, r.top, width, height);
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

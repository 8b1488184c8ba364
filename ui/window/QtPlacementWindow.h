#pragma once

#include "store/IPlacementWindow.h"

#include <cstdint>

class QWidget;

namespace kora {

// A Qt window as the placement record sees it: the restored (normal) rectangle, whether
// it is maximised or minimised, and how its first showing goes.
class QtPlacementWindow : public IPlacementWindow {
public:
    explicit QtPlacementWindow(QWidget* window) : m_window(window) {}

    bool GetWindowPlacement(WINDOWPLACEMENT& placement) override;
    // A normal rectangle that is not mostly on any screen is brought onto the primary
    // screen (shrunk to fit it); any other is used exactly as given.
    void SetWindowPlacement(const WINDOWPLACEMENT& placement) override;
    bool IsZoomed() override;
    void SetFirstShowCommand(std::uint32_t showCmd) override { m_firstShow = showCmd; }

    // Shows the window the first time: maximised when the placement said so.
    void FirstShow();

private:
    QWidget* m_window;
    std::uint32_t m_firstShow = WINDOWPLACEMENT::SW_SHOWNORMAL;
};

} // namespace kora

#pragma once

#include "store/WINDOWPLACEMENT.h"

namespace kora {

// The main window as the placement record sees it.
class IPlacementWindow {
public:
    virtual ~IPlacementWindow() = default;
    // False when the placement cannot be read.
    virtual bool GetWindowPlacement(WINDOWPLACEMENT& placement) = 0;
    virtual void SetWindowPlacement(const WINDOWPLACEMENT& placement) = 0;
    virtual bool IsZoomed() = 0;
    // How the application shows the window the first time (WINDOWPLACEMENT::SW_...).
    virtual void SetFirstShowCommand(std::uint32_t showCmd) = 0;
};

} // namespace kora

#pragma once

#include "store/CSfxOption.h"
#include "store/IPlacementWindow.h"

namespace kora {

// The main window's placement ("Position") and whether it is saved ("SaveOnExit").
// Loads both when constructed; Save writes "Position" if "SaveOnExit" is non-zero, and
// always writes "SaveOnExit" back.
class CSfxWindowPos : public CSfxOption {
public:
    CSfxWindowPos(IProfile& profile, IMessageSink* messages, IPlacementWindow* window,
                  const std::string& sectionSuffix = {});

    // Takes the window's current placement; flags become 2 when it is maximised, else 0.
    // When the placement cannot be read the loaded one stays.
    virtual void CapturePlacement();
    // Gives a valid placement to the window (hidden when `hidden`, so that applying it
    // does not show the window) and, for flags exactly 2, makes the first showing
    // maximised. An invalid placement changes nothing.
    virtual void ApplyPlacement(bool hidden);

    WINDOWPLACEMENT m_wp;
    std::int32_t m_bSaveOnExit = 0;

protected:
    void DoProfileExchange(CDataExchange& dx) override;

private:
    IPlacementWindow* m_pWnd;
};

} // namespace kora

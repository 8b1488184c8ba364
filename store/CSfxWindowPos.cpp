#include "store/CSfxWindowPos.h"

namespace kora {

CSfxWindowPos::CSfxWindowPos(IProfile& profile, IMessageSink* messages, IPlacementWindow* window,
                             const std::string& sectionSuffix)
    : CSfxOption(profile, messages, sectionSuffix), m_pWnd(window) {
    UpdateProfile(false);
}

void CSfxWindowPos::DoProfileExchange(CDataExchange& dx) {
    if (m_bSaveOnExit != 0 || !dx.m_bSaveAndValidate) {
        ExchangePlacement(dx, m_wp, "Position");
    }
    ExchangeInt(dx, m_bSaveOnExit, "SaveOnExit", 1);
}

void CSfxWindowPos::CapturePlacement() {
    WINDOWPLACEMENT current;
    current.length = sizeof(WINDOWPLACEMENT);
    if (m_pWnd == nullptr || !m_pWnd->GetWindowPlacement(current)) {
        return;
    }
    m_wp = current;
    m_wp.length = sizeof(WINDOWPLACEMENT);
    m_wp.flags = m_pWnd->IsZoomed() ? WINDOWPLACEMENT::kRestoreToMaximized : 0;
}

void CSfxWindowPos::ApplyPlacement(bool hidden) {
    if (m_wp.flags == WINDOWPLACEMENT::kInvalidFlags || m_pWnd == nullptr) {
        return;
    }
    if (hidden) {
        m_wp.showCmd = WINDOWPLACEMENT::SW_HIDE;
    }
    m_pWnd->SetWindowPlacement(m_wp);
    if (m_wp.flags == WINDOWPLACEMENT::kRestoreToMaximized) {
        m_pWnd->SetFirstShowCommand(WINDOWPLACEMENT::SW_SHOWMAXIMIZED);
    }
}

} // namespace kora

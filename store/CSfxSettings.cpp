#include "store/CSfxSettings.h"

namespace kora {

CSfxSettings::CSfxSettings(IProfile& profile, IMessageSink* messages, AutostartEntry* autostart)
    : CSfxOption(profile, messages), m_autostart(autostart) {
    UpdateProfile(false);
}

Result CSfxSettings::Save() {
    Result saved = CSfxOption::Save();
    if (m_autostart != nullptr) {
        saved = saved.And(m_bAutoStart != 0 ? m_autostart->Write() : m_autostart->Remove());
    }
    return saved;
}

void CSfxSettings::DoProfileExchange(CDataExchange& dx) {
    ExchangeInt(dx, m_bMinimizeToTray, "MinimizeToTray", 0);
    ExchangeInt(dx, m_bSortAsc, "SortAsc", 1);
    ExchangeInt(dx, m_nSortCol, "SortCol", 0);
    ExchangeInt(dx, m_nTimeZone, "TimeZone", 2);
    ExchangeInt(dx, m_bShowWelcome, "ShowWelcome", 1);
    ExchangeInt(dx, m_bAutoStart, "AutoStart", 1);
    ExchangeInt(dx, m_bPlayChime, "PlayChime", 1);
    ExchangeInt(dx, m_bAskOnExit, "AskOnExit", 1);
    ExchangeInt(dx, m_bSaveOnExit, "SaveOnExit", 1);
}

} // namespace kora

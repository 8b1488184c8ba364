#pragma once

#include "store/AutostartEntry.h"
#include "store/CSfxOption.h"

namespace kora {

// The nine options. Loads them when constructed; Save writes them and then writes the
// autostart entry (AutoStart non-zero) or removes it.
class CSfxSettings : public CSfxOption {
public:
    // `autostart` may be null: then no entry is written or removed.
    CSfxSettings(IProfile& profile, IMessageSink* messages, AutostartEntry* autostart);

    // The options, then the autostart entry (even when the options failed): the first
    // failure is returned.
    Result Save() override;

    std::int32_t m_bMinimizeToTray = 0;
    std::int32_t m_bSortAsc = 0;
    std::int32_t m_nSortCol = 0;
    std::int32_t m_nTimeZone = 0;
    std::int32_t m_bShowWelcome = 0;
    std::int32_t m_bAutoStart = 0;
    std::int32_t m_bPlayChime = 0;
    std::int32_t m_bAskOnExit = 0;
    std::int32_t m_bSaveOnExit = 0;

protected:
    void DoProfileExchange(CDataExchange& dx) override;

private:
    AutostartEntry* m_autostart;
};

} // namespace kora

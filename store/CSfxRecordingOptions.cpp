#include "store/CSfxRecordingOptions.h"

#include <algorithm>

namespace kora {

CSfxRecordingOptions::CSfxRecordingOptions(IProfile& profile, IMessageSink* messages)
    : CSfxOption(profile, messages) {
    UpdateProfile(false);
}

std::int32_t CSfxRecordingOptions::WakeLeadSeconds() const {
    return std::clamp(m_nWakeLeadMinutes, 0, 24 * 60) * 60;
}

namespace {

// Zero rather than clamped: a hand-edited 1000 or -5 is a slip, and moving every recording
// by two hours would be a worse surprise than no padding.
std::int32_t PaddingMinutes(std::int32_t minutes) {
    return minutes >= 0 && minutes <= CSfxRecordingOptions::kLongestPaddingMinutes ? minutes : 0;
}

} // namespace

Padding CSfxRecordingOptions::TimePadding() const {
    return {std::int64_t{PaddingMinutes(m_nStartEarlyMinutes)} * 60,
            std::int64_t{PaddingMinutes(m_nEndLateMinutes)} * 60};
}

void CSfxRecordingOptions::DoProfileExchange(CDataExchange& dx) {
    ExchangeInt(dx, m_nWakeLeadMinutes, "WakeLeadMinutes", kDefaultWakeLeadMinutes);
    ExchangeInt(dx, m_bEpgTimesUtc, "EpgTimesUtc", 0);
    ExchangeInt(dx, m_nStartEarlyMinutes, "StartEarlyMinutes", 0);
    ExchangeInt(dx, m_nEndLateMinutes, "EndLateMinutes", 0);
    if (!dx.m_bSaveAndValidate) {
        // The Options page shows what the clock uses.
        m_nStartEarlyMinutes = PaddingMinutes(m_nStartEarlyMinutes);
        m_nEndLateMinutes = PaddingMinutes(m_nEndLateMinutes);
    }
}

} // namespace kora

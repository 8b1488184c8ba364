#include "store/CSfxRecordingOptions.h"

#include <algorithm>

namespace kora {

CSfxRecordingOptions::CSfxRecordingOptions(IProfile& profile, IMessageSink* messages)
    : CSfxOption(profile, messages) {
    UpdateProfile(false);
}

CSfxRecordingOptions::~CSfxRecordingOptions() {
    UpdateProfile(true);
}

std::int32_t CSfxRecordingOptions::WakeLeadSeconds() const {
    return std::clamp(m_nWakeLeadMinutes, 0, 24 * 60) * 60;
}

void CSfxRecordingOptions::DoProfileExchange(CDataExchange& dx) {
    ExchangeInt(dx, m_nWakeLeadMinutes, "WakeLeadMinutes", kDefaultWakeLeadMinutes);
    ExchangeInt(dx, m_bEpgTimesUtc, "EpgTimesUtc", 0);
}

} // namespace kora

#pragma once

#include "core/Padding.h"
#include "store/CSfxOption.h"

namespace kora {

// The options that keep recordings from going missing, beside the nine of the options
// record, in the same section: how long before an event's start the machine is kept awake
// and woken ("WakeLeadMinutes", default 3), and whether the programme guide's times are
// UTC ("EpgTimesUtc", default 0: the fixed TimeZone hours), and how many minutes a
// recording starts before an event's start and ends after its end ("StartEarlyMinutes",
// "EndLateMinutes", default 0). Loaded when constructed, written by Save; a value at its
// default is not stored.
class CSfxRecordingOptions : public CSfxOption {
public:
    static constexpr std::int32_t kDefaultWakeLeadMinutes = 3;

    CSfxRecordingOptions(IProfile& profile, IMessageSink* messages);

    // Never negative and at most a day, whatever the file holds.
    std::int32_t WakeLeadSeconds() const;

    static constexpr std::int32_t kLongestPaddingMinutes = 120;
    // The padding minutes as the clock uses them. A value outside 0 to
    // kLongestPaddingMinutes counts as 0, no padding, and is read from the file as 0.
    Padding TimePadding() const;

    std::int32_t m_nWakeLeadMinutes = kDefaultWakeLeadMinutes;
    std::int32_t m_bEpgTimesUtc = 0;
    std::int32_t m_nStartEarlyMinutes = 0;
    std::int32_t m_nEndLateMinutes = 0;

protected:
    void DoProfileExchange(CDataExchange& dx) override;
};

} // namespace kora

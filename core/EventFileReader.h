#pragma once

#include "core/CItem.h"
#include "core/Text.h"

#include <cstdint>
#include <string>

namespace kora {

// The event file reader as the schedule document uses it: Read fills the seven value
// fields from one event file, shifted by the EPG time offset, or shows why it could
// not and returns false. After false the fields do not describe one event, and
// Failure() says why; with m_bShowFailures off nothing is shown, for a caller that
// answers with the failure itself (a bus call that must not wait for a message box).
class EventFileReader {
public:
    virtual ~EventFileReader() = default;
    virtual bool Read(const std::string& path) = 0;
    // The same for the text of an event file made in memory; `name` stands for the path
    // in what is shown.
    virtual bool ReadText(const std::string& text, const std::string& name) = 0;

    // The seven values into an event (its state is left alone).
    void CopyTo(CItem& item) const {
        item.m_strStation = m_strStation;
        item.m_nTransportStreamId = m_nTransportStreamId;
        item.m_nServiceId = m_nServiceId;
        item.m_dtStart = m_dtStart;
        item.m_dtEnd = m_dtEnd;
        item.m_strTitle = m_strTitle;
        item.m_strDescription = m_strDescription;
    }

    std::string m_strStation;
    std::string m_strTitle;
    std::string m_strDescription;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    std::int32_t m_nTransportStreamId = 0;
    std::int32_t m_nServiceId = 0;
    // Hours added to every time in the file; the owner sets it once, after construction.
    std::int32_t m_nEpgTimeOffset = 0;
    // Times in the file are UTC, turned into local time by the time zone's rules instead
    // of the fixed offset; set once, with the offset.
    bool m_bEpgTimesUtc = false;
    bool m_bShowFailures = true;

    // Why the last read failed; empty after one that succeeded.
    const Text& Failure() const { return m_failure; }

protected:
    Text m_failure;
};

} // namespace kora

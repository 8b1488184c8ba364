#pragma once

#include "core/COleDateTime.h"

#include <cstdint>
#include <string>

namespace kora {

// The event file reader as the schedule document uses it: Read fills the seven value
// fields from one event file, shifted by the EPG time offset, or shows why it could
// not and returns false. After false the fields do not describe one event.
class EventFileReader {
public:
    virtual ~EventFileReader() = default;
    virtual bool Read(const std::string& path) = 0;

    std::string m_strStation;
    std::string m_strTitle;
    std::string m_strDescription;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    std::int32_t m_nTransportStreamId = 0;
    std::int32_t m_nServiceId = 0;
    // Hours added to every time in the file; the owner sets it once, after construction.
    std::int32_t m_nEpgTimeOffset = 0;
};

} // namespace kora

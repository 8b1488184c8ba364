#pragma once

#include "core/COleDateTime.h"
#include "core/EventStatus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kora {

// One scheduled recording. Texts are bytes (UTF-8 on this platform) and are compared
// byte for byte. The tuning numbers are always in this order: transport stream ID,
// then service ID. The fields are public: the document, the tick, the list and the
// schedule file read and write them directly.
class CItem {
public:
    // The stored class name and schema of an event in the schedule file.
    static constexpr std::string_view kClassName = "CItem";
    static constexpr std::uint16_t kSchema = 0;

    // What the tick reads every second comes first, in one cache line; the texts after.
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    EventStatus m_nStatus = EventStatus::expired;
    // Every creator sets these; they start at zero rather than undefined.
    std::int32_t m_nTransportStreamId = 0;
    std::int32_t m_nServiceId = 0;
    std::string m_strStation;
    std::string m_strTitle;
    std::string m_strDescription;
};

// The schedule: events are heap objects so that a pointer to one stays good while
// others are added or removed.
using CItemArray = std::vector<std::unique_ptr<CItem>>;

} // namespace kora

#pragma once

#include "core/CItem.h"

#include <string_view>

namespace kora {

// One event as it is read from a schedule file, before (or instead of) becoming a CItem:
// its texts are views into the reader's buffer, good until the next event is read.
struct ScheduleEventView {
    std::string_view station;
    std::string_view title;
    std::string_view description;
    COleDateTime start;
    COleDateTime end;
    std::int32_t transportStreamId = 0;
    std::int32_t serviceId = 0;
    EventStatus status = EventStatus::expired;

    void CopyTo(CItem& item) const {
        item.m_strStation.assign(station);
        item.m_strTitle.assign(title);
        item.m_strDescription.assign(description);
        item.m_dtStart = start;
        item.m_dtEnd = end;
        item.m_nTransportStreamId = transportStreamId;
        item.m_nServiceId = serviceId;
        item.m_nStatus = status;
    }

    static ScheduleEventView Of(const CItem& item) {
        return {item.m_strStation, item.m_strTitle, item.m_strDescription, item.m_dtStart,
                item.m_dtEnd,      item.m_nTransportStreamId, item.m_nServiceId, item.m_nStatus};
    }
};

} // namespace kora

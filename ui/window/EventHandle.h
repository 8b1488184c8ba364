#pragma once

#include "core/COleDateTime.h"

#include <string>

namespace kora {

class CItem;
class CKoraSchedulerDoc;

// An event a window command names, for a change that may be carried out later (behind the
// recorder). By then the event may be gone and its address reused by an event added since:
// the handle finds it only when the schedule still holds that address with the same
// station and start.
class EventHandle {
public:
    explicit EventHandle(const CItem& item);

    // The event in the schedule now, or null.
    const CItem* In(const CKoraSchedulerDoc& doc) const;

private:
    const CItem* m_item;
    std::string m_station;
    COleDateTime m_start;
};

} // namespace kora

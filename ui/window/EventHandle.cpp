/*
 * Trusts a remembered event address only while it is still among the document's items and
 * IsSameEvent still matches it to the station and start copied at construction.
 */
#include "ui/window/EventHandle.h"

#include "core/CKoraSchedulerDoc.h"

#include <algorithm>

namespace kora {

EventHandle::EventHandle(const CItem& item)
    : m_item(&item), m_station(item.m_strStation), m_start(item.m_dtStart) {}

const CItem* EventHandle::In(const CKoraSchedulerDoc& doc) const {
    const ScheduleItems items = doc.Items();
    if (std::find(items.begin(), items.end(), m_item) == items.end() ||
        !CKoraSchedulerDoc::IsSameEvent(*m_item, m_station, m_start)) {
        return nullptr;
    }
    return m_item;
}

} // namespace kora

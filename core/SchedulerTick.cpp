#include "core/SchedulerTick.h"

#include "core/CKoraSchedulerDoc.h"
#include "core/IChime.h"

namespace kora {

bool SchedulerTick::OnTimer(unsigned timerId, CKoraSchedulerDoc& doc, const COleDateTime& now) {
    if (timerId != kTimerId) {
        return false;
    }
    SYSTEMTIME clock;
    if (now.GetAsSystemTime(clock) && clock.wMinute == 0 && clock.wHour != m_nLastChimedHour) {
        m_nLastChimedHour = clock.wHour;
        m_chime.Play();
    }

    bool changed = false;
    for (std::size_t i = 0; i < doc.m_items.size(); ++i) {
        CItem& item = *doc.m_items[i];
        // The state is tested before the times; the outcome is the same and an expired
        // event costs nothing.
        if (item.m_nStatus == EventStatus::active && item.m_dtEnd < now) {
            item.m_nStatus = EventStatus::off;
            changed = true;
        } else if (item.m_nStatus != EventStatus::expired && item.m_dtEnd < now) {
            item.m_nStatus = EventStatus::expired;
            changed = true;
        }
        if (item.m_nStatus == EventStatus::on && item.m_dtStart < now && now < item.m_dtEnd) {
            item.m_nStatus = EventStatus::active;
            changed = true;
        }
    }
    if (changed) {
        // Marked before the refresh: a refresh that fails (the recorder) must not let the
        // state changes be lost at exit.
        doc.SetModifiedFlag();
        doc.UpdateAllViews();
    }
    return changed;
}

} // namespace kora

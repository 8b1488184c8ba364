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

    // Every comparison with a time that is not valid is false: nothing can change.
    if (now.m_status != COleDateTime::valid) {
        return false;
    }
    // The rules below are those of COleDateTime's comparisons, with the current time
    // brought to the continuous scale once rather than for every event.
    const double current = COleDateTime::DoubleFromDate(now.m_dt);
    const auto before = [current](const COleDateTime& time) {
        return time.m_status == COleDateTime::valid &&
               COleDateTime::DoubleFromDate(time.m_dt) < current;
    };
    const auto after = [current](const COleDateTime& time) {
        return time.m_status == COleDateTime::valid &&
               current < COleDateTime::DoubleFromDate(time.m_dt);
    };
    bool changed = false;
    for (const auto& pointer : doc.m_items) {
        CItem& item = *pointer;
        // The state is tested before the times; the outcome is the same and an expired
        // event costs nothing.
        if (item.m_nStatus == EventStatus::expired) {
            continue;
        }
        if (before(item.m_dtEnd)) {
            item.m_nStatus =
                item.m_nStatus == EventStatus::active ? EventStatus::off : EventStatus::expired;
            changed = true;
        }
        if (item.m_nStatus == EventStatus::on && before(item.m_dtStart) && after(item.m_dtEnd)) {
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

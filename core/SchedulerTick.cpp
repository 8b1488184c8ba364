#include "core/SchedulerTick.h"

#include "core/CKoraSchedulerDoc.h"
#include "core/IChime.h"

namespace kora {

bool SchedulerTick::OnTimer(unsigned timerId, CKoraSchedulerDoc& doc, const COleDateTime& now,
                            const Padding& padding, std::vector<Transition>* moves) {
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
    // brought to the continuous scale (and moved by the padding) once rather than for
    // every event. From day 1 on (any clock after 1899) a stored value compares with a
    // line as it stands: a value before day 0 lies below 1 on the continuous scale and
    // below 0 as stored, so the outcome is the same and the loop needs no conversion.
    // Without padding both lines are the current time itself, bit for bit.
    const double current = COleDateTime::DoubleFromDate(now.m_dt);
    const double startLine = current + static_cast<double>(padding.startEarlySeconds) / 86400.0;
    const double endLine = current - static_cast<double>(padding.endLateSeconds) / 86400.0;
    return startLine >= 1.0 && endLine >= 1.0
               ? Step(
                     doc, startLine, endLine, [](DATE dt) { return dt; }, moves)
               : Step(doc, startLine, endLine, &COleDateTime::DoubleFromDate, moves);
}

template <typename ToScale>
bool SchedulerTick::Step(CKoraSchedulerDoc& doc, double startLine, double endLine, ToScale toScale,
                         std::vector<Transition>* moves) {
    bool changed = false;
    for (const auto& pointer : doc.m_items) {
        CItem& item = *pointer;
        // The state is tested before the times; the outcome is the same and an expired
        // event costs nothing.
        const EventStatus status = item.m_nStatus;
        if (status == EventStatus::expired) {
            continue;
        }
        const bool endValid = item.m_dtEnd.m_status == COleDateTime::valid;
        const double end = toScale(item.m_dtEnd.m_dt);
        if (endValid && end < endLine) {
            item.m_nStatus =
                status == EventStatus::active ? EventStatus::off : EventStatus::expired;
            changed = true;
            if (moves != nullptr) {
                moves->push_back({&item, status, item.m_nStatus});
            }
        } else if (status == EventStatus::on && endValid && endLine < end &&
                   item.m_dtStart.m_status == COleDateTime::valid &&
                   toScale(item.m_dtStart.m_dt) < startLine) {
            // Only an event whose end has not passed can start, so this is the else.
            item.m_nStatus = EventStatus::active;
            changed = true;
            if (moves != nullptr) {
                moves->push_back({&item, status, item.m_nStatus});
            }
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

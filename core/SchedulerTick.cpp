#include "core/SchedulerTick.h"

#include "core/CKoraSchedulerDoc.h"
#include "core/IChime.h"

#include <limits>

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
    const bool stored = startLine >= 1.0 && endLine >= 1.0;
    if (m_next.revision != 0 && m_next.revision == doc.Revision() && m_next.stored == stored &&
        endLine <= m_next.end && startLine <= m_next.start) {
        return false; // nothing can fire before those moments
    }
    return stored ? Step(
                        doc, startLine, endLine, true, [](DATE dt) { return dt; }, moves)
                  : Step(doc, startLine, endLine, false, &COleDateTime::DoubleFromDate, moves);
}

template <typename ToScale>
bool SchedulerTick::Step(CKoraSchedulerDoc& doc, double startLine, double endLine, bool stored,
                         ToScale toScale, std::vector<Transition>* moves) {
    // The same pass finds the next moments from the states as they are after it.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    double nextEnd = kNever;
    double nextStart = kNever;
    bool changed = false;
    const ScheduleItems items = doc.Items();
    for (std::size_t index = 0; index < items.size(); ++index) {
        const CItem& item = *items[index];
        // The state is tested before the times; the outcome is the same and an expired
        // event costs nothing.
        const EventStatus status = item.m_nStatus;
        if (status == EventStatus::expired) {
            continue;
        }
        const bool endValid = item.m_dtEnd.m_status == COleDateTime::valid;
        const double end = toScale(item.m_dtEnd.m_dt);
        const bool startValid = item.m_dtStart.m_status == COleDateTime::valid;
        EventStatus after = status;
        if (endValid && end < endLine) {
            after = status == EventStatus::active ? EventStatus::off : EventStatus::expired;
        } else if (status == EventStatus::on && endValid && endLine < end && startValid &&
                   toScale(item.m_dtStart.m_dt) < startLine) {
            // Only an event whose end has not passed can start, so this is the else.
            after = EventStatus::active;
        }
        if (after != status) {
            doc.SetStatusAt(index, after);
            changed = true;
            if (moves != nullptr) {
                moves->push_back({&item, status, after});
            }
        }
        // A value that is not a number never fires, and never counts as the least here.
        if (after != EventStatus::expired && endValid && end < nextEnd) {
            nextEnd = end;
        }
        if (after == EventStatus::on && endValid && startValid) {
            const double start = toScale(item.m_dtStart.m_dt);
            if (start < nextStart) {
                nextStart = start;
            }
        }
    }
    m_next = {doc.Revision(), stored, nextEnd, nextStart};
    if (changed) {
        // Marked before the refresh: a refresh that fails (the recorder) must not let the
        // state changes be lost at exit.
        doc.SetModifiedFlag();
        doc.UpdateAllViews();
    }
    return changed;
}

} // namespace kora

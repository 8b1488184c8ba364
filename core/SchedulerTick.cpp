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
    if (m_rowsRevision == 0 || m_rowsRevision != doc.Revision() || m_rowsStored != stored) {
        if (stored) {
            MakeRows(doc, true, [](DATE dt) { return dt; });
        } else {
            MakeRows(doc, false, &COleDateTime::DoubleFromDate);
        }
    } else if (endLine <= m_nextEnd && startLine <= m_nextStart) {
        return false; // nothing can fire before those moments
    }
    return Step(doc, startLine, endLine, moves);
}

template <typename ToScale>
void SchedulerTick::MakeRows(const CKoraSchedulerDoc& doc, bool stored, ToScale toScale) {
    m_rows.clear(); // keeps its room: the same schedule again allocates nothing
    for (const CItem* item : doc.Items()) {
        m_rows.push_back({toScale(item->m_dtStart.m_dt), toScale(item->m_dtEnd.m_dt),
                          item->m_nStatus, item->m_dtStart.m_status == COleDateTime::valid,
                          item->m_dtEnd.m_status == COleDateTime::valid});
    }
    m_rowsRevision = doc.Revision();
    m_rowsStored = stored;
}

bool SchedulerTick::Step(CKoraSchedulerDoc& doc, double startLine, double endLine,
                         std::vector<Transition>* moves) {
    // The same pass finds the next moments from the states as they are after it.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    double nextEnd = kNever;
    double nextStart = kNever;
    bool changed = false;
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        Row& row = m_rows[index];
        // The state is tested before the times; the outcome is the same and an expired
        // event costs nothing.
        const EventStatus status = row.status;
        if (status == EventStatus::expired) {
            continue;
        }
        EventStatus after = status;
        if (row.endValid && row.end < endLine) {
            after = status == EventStatus::active ? EventStatus::off : EventStatus::expired;
        } else if (status == EventStatus::on && row.endValid && endLine < row.end &&
                   row.startValid && row.start < startLine) {
            // Only an event whose end has not passed can start, so this is the else.
            after = EventStatus::active;
        }
        if (after != status) {
            row.status = after;
            doc.SetStatusAt(index, after);
            changed = true;
            if (moves != nullptr) {
                moves->push_back({doc.Items()[index], status, after});
            }
        }
        // A value that is not a number never fires, and never counts as the least here.
        if (after != EventStatus::expired && row.endValid && row.end < nextEnd) {
            nextEnd = row.end;
        }
        if (after == EventStatus::on && row.endValid && row.startValid && row.start < nextStart) {
            nextStart = row.start;
        }
    }
    // The table follows the moves made here, which are the document's only changes since.
    m_rowsRevision = doc.Revision();
    m_nextEnd = nextEnd;
    m_nextStart = nextStart;
    if (changed) {
        // Marked before the refresh: a refresh that fails (the recorder) must not let the
        // state changes be lost at exit.
        doc.SetModifiedFlag();
        doc.UpdateAllViews();
    }
    return changed;
}

} // namespace kora

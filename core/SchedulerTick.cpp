#include "core/SchedulerTick.h"

#include "core/CKoraSchedulerDoc.h"
#include "core/IChime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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
    if (m_rowsRevision != 0 && m_rowsRevision != doc.Revision() && m_rowsStored == stored) {
        // States moved by hand (Turn Off) keep the table: it takes over just those.
        std::span<const StateMove> byHand;
        if (doc.StateMovesSince(m_rowsRevision, byHand)) {
            for (const StateMove& move : byHand) {
                m_states[move.position] = doc.Items()[move.position]->m_nStatus;
            }
            // A pass, for the next moments: an event switched on again may come first.
            return Step(doc, startLine, endLine, moves);
        }
    }
    if (m_rowsRevision == 0 || m_rowsRevision != doc.Revision() || m_rowsStored != stored) {
        if (stored) {
            MakeRows(doc, true, [](DATE dt) { return dt; });
        } else {
            MakeRows(doc, false, &COleDateTime::DoubleFromDate);
        }
    } else if (endLine <= m_nextEnd && startLine <= m_nextStart) {
        return false; // nothing can fire before those moments
    } else if (endLine <= m_farEnd && startLine <= m_farStart) {
        return StepNear(doc, startLine, endLine, moves);
    }
    return Step(doc, startLine, endLine, moves);
}

EventStatus SchedulerTick::Rule(EventStatus status, const Times& times, double startLine,
                                double endLine) {
    if (times.end < endLine) {
        return status == EventStatus::active ? EventStatus::off : EventStatus::expired;
    }
    if (status == EventStatus::on && endLine < times.end && times.start < startLine) {
        return EventStatus::active; // only an event whose end has not passed can start
    }
    return status;
}

void SchedulerTick::Move(CKoraSchedulerDoc& doc, std::size_t position, EventStatus from,
                         EventStatus to, std::vector<Transition>* moves) {
    m_states[position] = to;
    doc.SetStatusAt(position, to);
    if (moves != nullptr) {
        moves->push_back({doc.Items()[position], from, to});
    }
}

bool SchedulerTick::StepNear(CKoraSchedulerDoc& doc, double startLine, double endLine,
                             std::vector<Transition>* moves) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    double nextEnd = kNever;
    double nextStart = kNever;
    bool changed = false;
    std::size_t kept = 0;
    for (Near& near : m_near) { // in document order, as the whole pass found them
        const EventStatus after = Rule(near.status, near.times, startLine, endLine);
        if (after != near.status) {
            Move(doc, near.position, near.status, after, moves);
            near.status = after;
            changed = true;
        }
        if (after == EventStatus::expired) {
            continue; // it never moves again
        }
        nextEnd = std::min(nextEnd, near.times.end);
        if (after == EventStatus::on && near.times.start < nextStart) {
            nextStart = near.times.start;
        }
        m_near[kept++] = near;
    }
    m_near.resize(kept);
    m_nextEnd = std::min(nextEnd, m_farEnd);
    m_nextStart = std::min(nextStart, m_farStart);
    return Finish(doc, changed);
}

bool SchedulerTick::Finish(CKoraSchedulerDoc& doc, bool changed) {
    // The table follows the moves made here, which are the document's only changes since.
    m_rowsRevision = doc.Revision();
    if (changed) {
        // Marked before the refresh: a refresh that fails (the recorder) must not let the
        // state changes be lost at exit.
        doc.SetModifiedFlag();
        doc.UpdateAllViews();
    }
    return changed;
}

template <typename ToScale>
void SchedulerTick::MakeRows(const CKoraSchedulerDoc& doc, bool stored, ToScale toScale) {
    // Cleared, they keep their room: the same schedule again allocates nothing.
    m_states.clear();
    m_times.clear();
    constexpr double kNotValid = std::numeric_limits<double>::quiet_NaN();
    const auto onScale = [&toScale](const COleDateTime& time) {
        return time.m_status == COleDateTime::valid ? toScale(time.m_dt) : kNotValid;
    };
    for (const CItem* item : doc.Items()) {
        m_states.push_back(item->m_nStatus);
        m_times.push_back({onScale(item->m_dtStart), onScale(item->m_dtEnd)});
    }
    m_rowsRevision = doc.Revision();
    m_rowsStored = stored;
}

bool SchedulerTick::Step(CKoraSchedulerDoc& doc, double startLine, double endLine,
                         std::vector<Transition>* moves) {
    // The same pass finds the next moments from the states as they are after it, and the
    // events near enough to be looked at on their own until the lines reach the others.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double nearEndLine = endLine + kNearDays;
    const double nearStartLine = startLine + kNearDays;
    double nextEnd = kNever;
    double nextStart = kNever;
    double farEnd = kNever;
    double farStart = kNever;
    m_near.clear();
    bool changed = false;
    for (std::size_t index = 0; index < m_states.size(); ++index) {
        // The state is tested before the times; the outcome is the same and an expired
        // event costs nothing.
        const EventStatus status = m_states[index];
        if (status == EventStatus::expired) {
            continue;
        }
        const Times& times = m_times[index];
        const EventStatus after = Rule(status, times, startLine, endLine);
        if (after != status) {
            Move(doc, index, status, after, moves);
            changed = true;
        }
        // An event without a valid end never moves again (NaN: every comparison false);
        // nor does one that has expired.
        if (after == EventStatus::expired || std::isnan(times.end)) {
            continue;
        }
        const bool startCounts = after == EventStatus::on;
        if (times.end < nearEndLine || (startCounts && times.start < nearStartLine)) {
            m_near.push_back({index, times, after});
            nextEnd = std::min(nextEnd, times.end);
            if (startCounts && times.start < nextStart) {
                nextStart = times.start;
            }
        } else {
            farEnd = std::min(farEnd, times.end);
            if (startCounts && times.start < farStart) {
                farStart = times.start;
            }
        }
    }
    m_farEnd = farEnd;
    m_farStart = farStart;
    m_nextEnd = std::min(nextEnd, farEnd);
    m_nextStart = std::min(nextStart, farStart);
    return Finish(doc, changed);
}

} // namespace kora

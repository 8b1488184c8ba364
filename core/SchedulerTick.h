#pragma once

#include "core/COleDateTime.h"
#include "core/EventStatus.h"
#include "core/Padding.h"

#include <cstdint>
#include <vector>

namespace kora {

class CItem;
class CKoraSchedulerDoc;
class IChime;

// The once-a-second clock: plays the hourly chime and moves every event's state by its
// start and end. When a state changed it marks the schedule modified and asks the views
// to refresh (which is where the recorder is driven). A tick that changes nothing
// allocates nothing (a change of the schedule may, once, to make room for more events).
//
// It keeps, for the schedule's revision, a flat table of what the rules read, with the
// earliest end of an event that is not expired and the earliest start of an event that
// is on. Until the clock's lines pass one of them no rule can fire, and a tick returns
// without looking at the events; a clock set back only moves the lines further from them.
class SchedulerTick {
public:
    static constexpr unsigned kTimerId = 1;

    explicit SchedulerTick(IChime& chime) : m_chime(chime) {}

    // One state an event moved from and to in a tick, in document order.
    struct Transition {
        const CItem* event;
        EventStatus from;
        EventStatus to;
    };

    // One timer message. Only timer 1 does anything; `now` is the current local time.
    // The state rules see every event widened by `padding`. Returns whether any state
    // changed; with `moves`, the moves are appended there before the views refresh (the
    // caller keeps the vector, so a tick that moves nothing allocates nothing).
    bool OnTimer(unsigned timerId, CKoraSchedulerDoc& doc, const COleDateTime& now,
                 const Padding& padding = {}, std::vector<Transition>* moves = nullptr);

    // The hour (0-23) at which the chime last played; -1 before the first chime.
    int LastChimedHour() const { return m_nLastChimedHour; }

private:
    // What the rules read of one event, on the scale of the lines, in document order: a
    // flat table that a pass reads far faster than the events themselves.
    struct Row {
        double start;
        double end;
        EventStatus status;
        bool startValid;
        bool endValid;
    };

    // The table for the document's revision on this scale, made anew when either moved.
    template <typename ToScale>
    void MakeRows(const CKoraSchedulerDoc& doc, bool stored, ToScale toScale);
    // The state rules over every event: an event has ended when its end lies before
    // `endLine` and has begun when its start lies before `startLine` (the current time
    // moved by the padding, so that the loop pads nothing).
    bool Step(CKoraSchedulerDoc& doc, double startLine, double endLine,
              std::vector<Transition>* moves);

    IChime& m_chime;
    int m_nLastChimedHour = -1;
    std::vector<Row> m_rows;
    std::uint64_t m_rowsRevision = 0; // 0: none made (a changed document is never at 0)
    bool m_rowsStored = false;        // on the stored scale, else on the continuous one
    // The earliest end of an event not expired and start of an event that is on: until a
    // line passes one of them no rule can fire.
    double m_nextEnd = 0;
    double m_nextStart = 0;
};

} // namespace kora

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
// When one is passed, only the events due within minutes are looked at, until the lines
// reach the rest.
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
    // What the rules read of one event, on the scale of the lines, in document order: flat
    // columns that a pass reads far faster than the events themselves. The states stand
    // apart, so that an expired event (most of a schedule kept for months) costs one byte.
    // A time that is not valid is NaN, which every comparison finds false, as the rules do.
    struct Times {
        double start;
        double end;
    };

    // An event whose times come within kNearDays of the lines, as the last whole pass
    // found them, with its own copy of what the rules read: the passes in between read
    // only these. The rest can fire only once a line passes m_farEnd or m_farStart.
    struct Near {
        std::size_t position;
        Times times;
        EventStatus status;
    };
    static constexpr double kNearDays = 10.0 / 1440.0; // ten minutes

    // The table for the document's revision on this scale, made anew when either moved.
    template <typename ToScale>
    void MakeRows(const CKoraSchedulerDoc& doc, bool stored, ToScale toScale);
    // The state rules over every event: an event has ended when its end lies before
    // `endLine` and has begun when its start lies before `startLine` (the current time
    // moved by the padding, so that the loop pads nothing).
    bool Step(CKoraSchedulerDoc& doc, double startLine, double endLine,
              std::vector<Transition>* moves);
    // The same rules over the near events only, while no other can fire.
    bool StepNear(CKoraSchedulerDoc& doc, double startLine, double endLine,
                  std::vector<Transition>* moves);
    // The new state of an event in `status`, by the rules.
    static EventStatus Rule(EventStatus status, const Times& times, double startLine,
                            double endLine);
    // One state moved at this position: the table, the document and `moves`.
    void Move(CKoraSchedulerDoc& doc, std::size_t position, EventStatus from, EventStatus to,
              std::vector<Transition>* moves);
    // Ends a pass: the table is the document's, a change is marked and refreshed.
    bool Finish(CKoraSchedulerDoc& doc, bool changed);

    IChime& m_chime;
    int m_nLastChimedHour = -1;
    std::vector<EventStatus> m_states;
    std::vector<Times> m_times;
    std::uint64_t m_rowsRevision = 0; // 0: none made (a changed document is never at 0)
    bool m_rowsStored = false;        // on the stored scale, else on the continuous one
    // The earliest end of an event not expired and start of an event that is on: until a
    // line passes one of them no rule can fire. The same of the events that are not near.
    double m_nextEnd = 0;
    double m_nextStart = 0;
    double m_farEnd = 0;
    double m_farStart = 0;
    std::vector<Near> m_near;
};

} // namespace kora

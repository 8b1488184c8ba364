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
// allocates nothing.
//
// It keeps, for the schedule's revision, the earliest end of an event that is not expired
// and the earliest start of an event that is on. Until the clock's lines pass one of them
// no rule can fire, and a tick returns without looking at the events; a clock set back
// only moves the lines further from them.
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
    // The state rules over every event: an event has ended when its end lies before
    // `endLine` and has begun when its start lies before `startLine` (the current time
    // moved by the padding, so that the loop pads nothing). toScale brings a stored value
    // to the scale of the lines.
    template <typename ToScale>
    bool Step(CKoraSchedulerDoc& doc, double startLine, double endLine, bool stored,
              ToScale toScale, std::vector<Transition>* moves);

    // The earliest moments at which a rule can fire, on one scale, for one revision.
    struct NextDue {
        std::uint64_t revision = 0; // 0: none kept (no document has revision 0 once changed)
        bool stored = false;        // on the stored scale, else on the continuous one
        double end = 0;
        double start = 0;
    };

    IChime& m_chime;
    int m_nLastChimedHour = -1;
    NextDue m_next;
};

} // namespace kora

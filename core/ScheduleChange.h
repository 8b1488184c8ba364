#pragma once

#include <cstddef>
#include <cstdint>

namespace kora {

class CItem;

// What the schedule's last change was. Every change gets a new revision, unique among all
// documents of the process, so that a value computed from the schedule can be kept for
// exactly as long as its revision is the document's.
struct ScheduleChange {
    enum class Kind {
        none,    // nothing has changed yet
        loaded,  // the whole list was replaced (a schedule file read, a new schedule)
        added,   // `event` was appended
        removed, // an event was removed (`event` is gone)
        edited,  // `event`'s values were replaced (the Change Event dialog)
        states,  // one or more events' states moved (the clock, Turn Off)
    };

    std::uint64_t revision = 0;
    Kind kind = Kind::none;
    // The event added, edited or whose state moved; null for the other kinds.
    const CItem* event = nullptr;
};

// One state move, by the event's position in the list (which only a change other than a
// state move can shift).
struct StateMove {
    std::uint64_t revision;
    std::size_t position;
};

} // namespace kora

#pragma once

#include "core/CItem.h"
#include "core/Padding.h"
#include "core/ScheduleItems.h"

#include <utility>
#include <vector>

namespace kora {

// One recorder records one station at a time: two events that are not expired and whose
// start-to-end intervals overlap are a conflict. Intervals that only touch (one ends when
// the other starts) are not; equal starts are. Events whose start or end is not a valid
// date-time, or whose end is not after the start, have no interval and never conflict.
// With padding the rules apply to the times as the clock sees them, from the start less
// the early time to the end plus the late time: back-to-back events then overlap.
//
// A sweep over the events sorted by start with the open intervals in a heap ordered by
// end: O(n log n) plus the conflicts found.
class ConflictFinder {
public:
    // Two events by their places in the schedule, the earlier place first.
    using Conflict = std::pair<std::size_t, std::size_t>;

    // The conflicts of the schedule, sorted by the first place, then the second.
    static std::vector<Conflict> Find(ScheduleItems items, const Padding& padding = {});
};

} // namespace kora

#include "core/ConflictFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kora {
namespace {

// Whole seconds: times reached by different arithmetic (an event file's offset, the
// change dialog, the clock) differ in their last bits, and an event that ends as the next
// begins must not overlap it by a rounding error.
std::int64_t Seconds(const COleDateTime& time) {
    return std::llround(COleDateTime::DoubleFromDate(time.m_dt) * 86400.0);
}

} // namespace

std::vector<ConflictFinder::Conflict> ConflictFinder::Find(ScheduleItems items,
                                                           const Padding& padding) {
    struct Interval {
        std::int64_t start;
        std::int64_t end;
        std::size_t place;
    };
    std::vector<Interval> intervals;
    intervals.reserve(items.size());
    for (std::size_t place = 0; place < items.size(); ++place) {
        const CItem& item = *items[place];
        if (item.m_nStatus == EventStatus::expired ||
            item.m_dtStart.GetStatus() != COleDateTime::valid ||
            item.m_dtEnd.GetStatus() != COleDateTime::valid) {
            continue;
        }
        const Interval interval{Seconds(item.m_dtStart) - padding.startEarlySeconds,
                                Seconds(item.m_dtEnd) + padding.endLateSeconds, place};
        if (interval.start < interval.end) {
            intervals.push_back(interval);
        }
    }
    std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
        return a.start < b.start || (a.start == b.start && a.place < b.place);
    });

    // The intervals still open at the current start, as a heap with the earliest end on top.
    const auto laterEnd = [&intervals](std::size_t a, std::size_t b) {
        return intervals[a].end > intervals[b].end;
    };
    std::vector<std::size_t> open;
    std::vector<Conflict> conflicts;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        // Ended at or before this start: touching is no conflict.
        while (!open.empty() && intervals[open.front()].end <= intervals[i].start) {
            std::pop_heap(open.begin(), open.end(), laterEnd);
            open.pop_back();
        }
        // Every interval still open overlaps this one.
        for (const std::size_t j : open) {
            const std::size_t a = intervals[j].place;
            const std::size_t b = intervals[i].place;
            conflicts.emplace_back(std::min(a, b), std::max(a, b));
        }
        open.push_back(i);
        std::push_heap(open.begin(), open.end(), laterEnd);
    }
    std::sort(conflicts.begin(), conflicts.end());
    return conflicts;
}

} // namespace kora

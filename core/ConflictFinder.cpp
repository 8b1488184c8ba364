#include "core/ConflictFinder.h"

#include <algorithm>

#include <queue>

namespace kora {

std::vector<ConflictFinder::Conflict> ConflictFinder::Find(const CItemArray& items) {
    struct Interval {
        double start;
        double end;
        std::size_t place;
    };
    std::vector<Interval> intervals;
    intervals.reserve(items.size());
    for (std::size_t place = 0; place < items.size(); ++place) {
        const CItem& item = *items[place];
        if (item.m_nStatus == EventStatus::expired ||
            item.m_dtStart.GetStatus() != COleDateTime::valid ||
            item.m_dtEnd.GetStatus() != COleDateTime::valid || !(item.m_dtStart < item.m_dtEnd)) {
            continue;
        }
        intervals.push_back({COleDateTime::DoubleFromDate(item.m_dtStart.m_dt),
                             COleDateTime::DoubleFromDate(item.m_dtEnd.m_dt), place});
    }
    std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
        return a.start < b.start || (a.start == b.start && a.place < b.place);
    });

    // The intervals still open at the current start, the earliest end on top.
    const auto laterEnd = [&intervals](std::size_t a, std::size_t b) {
        return intervals[a].end > intervals[b].end;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(laterEnd)> open(laterEnd);
    std::vector<std::size_t> stillOpen;
    std::vector<Conflict> conflicts;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        // Ended at or before this start: touching is no conflict.
        while (!open.empty() && intervals[open.top()].end <= intervals[i].start) {
            open.pop();
        }
        // Every interval still open overlaps this one.
        stillOpen.clear();
        auto copy = open;
        while (!copy.empty()) {
            stillOpen.push_back(copy.top());
            copy.pop();
        }
        for (const std::size_t j : stillOpen) {
            const std::size_t a = intervals[j].place;
            const std::size_t b = intervals[i].place;
            conflicts.emplace_back(std::min(a, b), std::max(a, b));
        }
        open.push(i);
    }
    std::sort(conflicts.begin(), conflicts.end());
    return conflicts;
}

} // namespace kora

/*
 * Checks ConflictFinder::Find over schedules built from minute offsets, expecting index pairs of
 * events whose intervals overlap. Schedule turns each Slot into a CItem that starts at At(start)
 * and ends at At(end), at an invalid end, or at an end nudged by endError. Pairs come by array
 * index, lower first and in ascending order, whatever the start times. Touching intervals do not
 * conflict, expired events and ends not after the start take no part while an off event still
 * counts, and Padding widens each interval before the check.
 */
#include "core/ConflictFinder.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

// Minutes after 20:00 on one day; a negative end leaves the end invalid.
struct Slot {
    int start;
    int end;
    EventStatus status = EventStatus::on;
    double endError = 0; // days added to the end, as arithmetic on doubles leaves them
};

COleDateTime At(int minutes) {
    // Carries whole days past midnight: minute 10010 is 1200 + 10010 = 11210 minutes, day 16 + 7 =
    // 23 at 18:50.
    const int total = 20 * 60 + minutes;
    COleDateTime at;
    at.SetDateTime(2026, 12, 16 + total / 1440, total % 1440 / 60, total % 60, 0);
    return at;
}

CItemArray Schedule(const std::vector<Slot>& slots) {
    CItemArray items;
    for (const Slot& slot : slots) {
        auto item = std::make_unique<CItem>();
        item->m_dtStart = At(slot.start);
        item->m_dtEnd = slot.end < 0 ? COleDateTime(0.0, COleDateTime::invalid) : At(slot.end);
        // endError is added even to an invalid end, whose status stays invalid.
        item->m_dtEnd.m_dt += slot.endError;
        item->m_nStatus = slot.status;
        items.push_back(std::move(item));
    }
    return items;
}

TEST(ConflictFinder, OverlapsAsATable) {
    using C = ConflictFinder::Conflict;
    const struct {
        const char* name;
        std::vector<Slot> slots;
        std::vector<C> conflicts;
    } cases[] = {
        {"apart", {{0, 10}, {20, 30}}, {}},
        {"touching is no conflict", {{0, 10}, {10, 20}}, {}},
        {"touching the other way round", {{10, 20}, {0, 10}}, {}},
        {"one minute of overlap", {{0, 11}, {10, 20}}, {C{0, 1}}},
        {"equal starts", {{0, 5}, {0, 30}}, {C{0, 1}}},
        {"equal intervals", {{0, 30}, {0, 30}}, {C{0, 1}}},
        {"one inside another", {{0, 60}, {10, 20}, {30, 40}}, {C{0, 1}, C{0, 2}}},
        {"later place starts first", {{10, 20}, {0, 15}}, {C{0, 1}}},
        {"an expired event is none",
         {{0, 30}, {10, 20, EventStatus::expired}, {15, 25, EventStatus::off}},
         {C{0, 2}}},
        {"an end not after the start has no interval", {{0, 30}, {10, 10}, {20, 5}}, {}},
        {"an invalid end has no interval", {{0, 30}, {10, -1}}, {}},
        {"touching by different arithmetic", {{0, 10, EventStatus::on, 1e-9}, {10, 20}}, {}},
        {"a chain overlaps only its neighbours",
         {{0, 20}, {15, 35}, {30, 50}, {45, 60}},
         {C{0, 1}, C{1, 2}, C{2, 3}}},
    };
    // An end 1e-9 days past the next start, under a tenth of a millisecond, must still count as
    // touching rather than overlapping.
    for (const auto& c : cases) {
        EXPECT_EQ(ConflictFinder::Find(Schedule(c.slots)), c.conflicts) << c.name;
    }
}

// Padding widens every interval: back-to-back events conflict, a gap wider than both
// paddings together still keeps them apart.
TEST(ConflictFinder, PaddingWidensEveryInterval) {
    using C = ConflictFinder::Conflict;
    const struct {
        const char* name;
        int early, late; // minutes
        std::vector<Slot> slots;
        std::vector<C> conflicts;
    } cases[] = {
        {"no padding, back to back", 0, 0, {{0, 10}, {10, 20}}, {}},
        {"early, back to back", 1, 0, {{0, 10}, {10, 20}}, {C{0, 1}}},
        {"late, back to back", 0, 1, {{10, 20}, {0, 10}}, {C{0, 1}}},
        {"a gap of five minutes, 3 + 2: touching", 3, 2, {{0, 10}, {15, 25}}, {}},
        {"a gap of five minutes, 3 + 3", 3, 3, {{0, 10}, {15, 25}}, {C{0, 1}}},
        {"an expired neighbour is still none", 5, 5, {{0, 10}, {10, 20, EventStatus::expired}}, {}},
    };
    for (const auto& c : cases) {
        // Padding takes seconds, hence minutes times 60; a five-minute gap closes only when the
        // early and late paddings add up to more than five minutes.
        EXPECT_EQ(ConflictFinder::Find(Schedule(c.slots), Padding{c.early * 60, c.late * 60}),
                  c.conflicts)
            << c.name;
    }
}

// A week of back-to-back events with one overlap at the end: what the sweep must find
// without comparing every pair.
TEST(ConflictFinder, BackToBackDayWithOneOverlap) {
    std::vector<Slot> slots;
    // Two thousand five-minute events fill minutes 0 to 10000 back to back; the extra event at
    // index 2000 spans 9990 to 10010 and overlaps only the last two, 9990 to 9995 and 9995 to
    // 10000.
    for (int i = 0; i < 2000; ++i) {
        slots.push_back({i * 5, i * 5 + 5});
    }
    slots.push_back({9990, 10010});
    const auto conflicts = ConflictFinder::Find(Schedule(slots));
    EXPECT_EQ(conflicts, (std::vector<ConflictFinder::Conflict>{{1998, 2000}, {1999, 2000}}));
}

} // namespace
} // namespace kora

#pragma once

#include "core/CItem.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

// The events of a schedule by their identity (the station byte for byte and the start),
// so that a cancel request and the import's duplicate test find an event in logarithmic
// time however long the schedule is. It refers to the events' own station texts: the owner
// erases an event before changing its station or start, and inserts it again after.
//
// Identity follows the date-time's equality: valid starts are the same when their values
// are equal, null starts are all the same, and an invalid start (or one that is not a
// number) is never the same as any: such events are not kept here.
class EventIndex {
public:
    void Insert(const CItem* item);
    void Erase(const CItem* item);
    void Clear() { m_events.clear(); }
    // Every event with this identity, in no particular order (more than one only where a
    // schedule file held duplicates).
    std::vector<const CItem*> Find(std::string_view station, const COleDateTime& start) const;

private:
    struct Key {
        std::string_view station;
        int kind; // 0: a valid start, 1: null
        double value;
        bool operator<(const Key& other) const;
    };
    static bool KeyOf(std::string_view station, const COleDateTime& start, Key& key);

    std::multimap<Key, const CItem*> m_events;
};

} // namespace kora

/*
 * Keeps a multimap from each event's station view and start to the event, so a lookup by identity
 * is a logarithmic search. Insert and Erase must bracket any change of the station or start: Erase
 * computes the key from the event's current values, and a changed key misses the old entry, which
 * then keeps a view of a text that may have changed. Events with an invalid or NaN start are
 * neither stored nor found.
 */
#include "core/EventIndex.h"

#include <cmath>
#include <tuple>

namespace kora {

bool EventIndex::Key::operator<(const Key& other) const {
    return std::tie(station, kind, value) < std::tie(other.station, other.kind, other.value);
}

bool EventIndex::KeyOf(std::string_view station, const COleDateTime& start, Key& key) {
    switch (start.GetStatus()) {
    case COleDateTime::valid:
        // NaN is never ordered against any value, so as a key it would break the map's ordering.
        if (std::isnan(start.m_dt)) {
            return false;
        }
        // -0 and +0 are equal starts: one key.
        key = {station, 0, start.m_dt == 0.0 ? 0.0 : start.m_dt};
        return true;
    case COleDateTime::null:
        // Every null start of a station shares this one key, so they are all found together.
        key = {station, 1, 0.0};
        return true;
    default:
        return false;
    }
}

void EventIndex::Insert(const CItem* item) {
    Key key;
    if (KeyOf(item->m_strStation, item->m_dtStart, key)) {
        m_events.emplace(key, item);
    }
}

void EventIndex::Erase(const CItem* item) {
    Key key;
    if (!KeyOf(item->m_strStation, item->m_dtStart, key)) {
        return;
    }
    const auto [first, last] = m_events.equal_range(key);
    for (auto it = first; it != last; ++it) {
        // Only the entry of this very event goes; others with the same identity stay.
        if (it->second == item) {
            m_events.erase(it);
            return;
        }
    }
}

std::vector<const CItem*> EventIndex::Find(std::string_view station,
                                           const COleDateTime& start) const {
    std::vector<const CItem*> found;
    Key key;
    if (KeyOf(station, start, key)) {
        const auto [first, last] = m_events.equal_range(key);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
        }
    }
    return found;
}

} // namespace kora

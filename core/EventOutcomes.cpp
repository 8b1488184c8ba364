/*
 * Keeps the last outcome of each event by its station and start value, normalizing -0 to 0 and
 * rejecting NaN and starts that are not valid, so a look-up with a station view finds the entry
 * stored with an owned copy.
 */
#include "core/EventOutcomes.h"

#include <cmath>

namespace kora {

bool EventOutcomes::LookOf(const CItem& event, Look& look) {
    if (event.m_dtStart.GetStatus() != COleDateTime::valid || std::isnan(event.m_dtStart.m_dt)) {
        return false;
    }
    look = {event.m_strStation, event.m_dtStart.m_dt == 0.0 ? 0.0 : event.m_dtStart.m_dt};
    return true;
}

bool EventOutcomes::Note(const CItem& event, Outcome outcome) {
    Look look;
    if (!LookOf(event, look)) {
        // Callers report it, but it never gets a key and Of finds nothing for it.
        return true; // an event without a start of its own: told, never kept
    }
    const auto [it, added] =
        m_outcomes.try_emplace(Key(std::string(look.first), look.second), outcome);
    if (added) {
        return true;
    }
    // The same outcome again is not told twice.
    if (it->second == outcome) {
        return false;
    }
    it->second = std::move(outcome);
    return true;
}

const EventOutcomes::Outcome* EventOutcomes::Of(const CItem& event) const {
    Look look;
    // An empty map skips building the look-up.
    if (m_outcomes.empty() || !LookOf(event, look)) {
        return nullptr;
    }
    const auto it = m_outcomes.find(look);
    return it == m_outcomes.end() ? nullptr : &it->second;
}

bool EventOutcomes::IsFailure(const CItem& event) const {
    const Outcome* outcome = Of(event);
    // Every kind but "recorded" counts, "recorded with gaps" among them.
    return outcome != nullptr && outcome->kind != "recorded";
}

} // namespace kora

#pragma once

#include "core/CItem.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kora {

// What became of the recordings of the schedule's events, once it is known: "recorded",
// "recorded with gaps", "failed", "missed", "interrupted" or "cut" (ended by the user),
// with the reason in words. Kept by the event's identity (its station and start), so that
// it follows an event that is listed, sorted or read again from the schedule file.
class EventOutcomes {
public:
    struct Outcome {
        std::string kind;
        std::string reason;
        bool operator==(const Outcome&) const = default;
    };

    // Notes what became of the event (a later outcome replaces an earlier one); false when
    // it had this very outcome already, so that it is told and noted once.
    bool Note(const CItem& event, Outcome outcome);
    // Null while nothing is known of the event.
    const Outcome* Of(const CItem& event) const;
    // Keeps only the outcomes of events for which `keep` is true.
    template <typename Keep>
    void KeepOnly(Keep keep) {
        for (auto it = m_outcomes.begin(); it != m_outcomes.end();) {
            it = keep(it->first.first, it->first.second) ? std::next(it) : m_outcomes.erase(it);
        }
    }
    std::size_t Size() const { return m_outcomes.size(); }
    bool IsFailure(const CItem& event) const;

private:
    // The station and the start's value (a start that is not valid has no outcome).
    using Key = std::pair<std::string, double>;
    using Look = std::pair<std::string_view, double>;
    // Looked up by a view of the station: the list asks for every row it paints.
    struct Order {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return Look(a.first, a.second) < Look(b.first, b.second);
        }
    };
    static bool LookOf(const CItem& event, Look& look);

    std::map<Key, Outcome, Order> m_outcomes;
};

} // namespace kora

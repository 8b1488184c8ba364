#pragma once

#include "core/CItem.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kora {

class CKoraSchedulerDoc;

// Changes of the schedule that arrive while the recorder is being called. They are kept
// in their order and carried out when the call has finished, so that no refresh runs
// nested and no event is removed under a refresh in progress. A cancel request is
// answered at once with what its removal will do: the queued additions and removals are
// played on the events' identities (station and start) as they stand. Other changes
// (the window's commands) are carried out in their turn but not foreseen.
class PendingChanges {
public:
    // An event read from an event file, added then unless it is a duplicate by then.
    void Add(std::unique_ptr<CItem> item);
    // Queues the removal and answers whether it will remove an event.
    bool Cancel(const CKoraSchedulerDoc& doc, const std::string& station, const std::string& date,
                const std::string& time);
    // The same for the event with this station and exactly this start.
    bool CancelAt(const CKoraSchedulerDoc& doc, const std::string& station,
                  const COleDateTime& start);
    void Other(std::function<void(CKoraSchedulerDoc&)> change);
    // The events as they will stand once the queued removals (and, with `additions`,
    // the additions) have been carried out, in document order; the other changes are
    // not foreseen.
    std::vector<const CItem*> Foresee(const CKoraSchedulerDoc& doc, bool additions) const;
    // Whether the schedule as it will stand, the queued additions included, holds an event
    // with this identity.
    bool Foresees(const CKoraSchedulerDoc& doc, const std::string& station,
                  const COleDateTime& start) const;

    bool Empty() const { return m_changes.empty(); }
    // Carries out every queued change in order and forgets them.
    void ApplyTo(CKoraSchedulerDoc& doc);

private:
    struct Change {
        enum Kind { add, cancel, other } kind;
        std::unique_ptr<CItem> item;
        std::string station;
        COleDateTime start; // of a cancel, as its request named it when it came
        std::function<void(CKoraSchedulerDoc&)> apply;
    };
    std::deque<Change> m_changes;
};

} // namespace kora

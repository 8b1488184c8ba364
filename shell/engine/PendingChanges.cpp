/*
 * Keeps the queued changes in a deque and uses them two ways. Foresee replays the adds and cancels
 * on a copy of the document's event pointers, matching on station and start, to answer requests at
 * once. ApplyTo then hands each change to the document in order. Each cancel is foreseen before it
 * is queued, so its answer counts only the changes queued ahead of it.
 */
#include "shell/engine/PendingChanges.h"

#include "core/CKoraSchedulerDoc.h"

#include <algorithm>
#include <vector>

namespace kora {

void PendingChanges::Add(std::unique_ptr<CItem> item) {
    m_changes.push_back({Change::add, std::move(item), {}, {}, {}});
}

namespace {

// Linear scan that returns the first match in list order, so of two events with one identity the
// earlier is taken.
std::vector<const CItem*>::iterator FirstMatch(std::vector<const CItem*>& events,
                                               const std::string& station,
                                               const COleDateTime& start) {
    return std::find_if(events.begin(), events.end(), [&](const CItem* event) {
        return CKoraSchedulerDoc::IsSameEvent(*event, station, start);
    });
}

} // namespace

std::vector<const CItem*> PendingChanges::Foresee(const CKoraSchedulerDoc& doc,
                                                  bool additions) const {
    // As far as the identities go: an addition that duplicates an event is dropped, a
    // removal takes the first event that matches (a waiting addition too).
    const ScheduleItems items = doc.Items();
    std::vector<const CItem*> events(items.begin(), items.end());
    std::vector<const CItem*> added;
    for (const Change& change : m_changes) {
        // An addition is checked against the list at its own turn: add A, add A, cancel A foresees
        // the second add dropped and the first removed, leaving no A.
        if (change.kind == Change::add &&
            FirstMatch(events, change.item->m_strStation, change.item->m_dtStart) == events.end()) {
            events.push_back(change.item.get());
            added.push_back(change.item.get());
        } else if (change.kind == Change::cancel) {
            const auto match = FirstMatch(events, change.station, change.start);
            if (match != events.end()) {
                events.erase(match);
            }
        }
    }
    // Additions are tracked by pointer, so this leaves only the document's own events minus the
    // foreseen removals.
    if (!additions) {
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [&added](const CItem* event) {
                                        return std::find(added.begin(), added.end(), event) !=
                                               added.end();
                                    }),
                     events.end());
    }
    return events;
}

bool PendingChanges::Foresees(const CKoraSchedulerDoc& doc, const std::string& station,
                              const COleDateTime& start) const {
    // With nothing queued the document is asked directly and no copy is built.
    if (m_changes.empty()) {
        return doc.FindEvent(station, start) != nullptr;
    }
    std::vector<const CItem*> events = Foresee(doc, true);
    return FirstMatch(events, station, start) != events.end();
}

bool PendingChanges::Cancel(const CKoraSchedulerDoc& doc, const std::string& station,
                            const std::string& date, const std::string& time) {
    return CancelAt(doc, station, doc.CancelStart(date, time));
}

bool PendingChanges::CancelAt(const CKoraSchedulerDoc& doc, const std::string& station,
                              const COleDateTime& start) {
    // Foreseen before the push, so the cancel does not see itself; a second identical cancel finds
    // nothing left and answers false.
    std::vector<const CItem*> events = Foresee(doc, true);
    const bool removes = FirstMatch(events, station, start) != events.end();
    m_changes.push_back({Change::cancel, nullptr, station, start, {}});
    return removes;
}

void PendingChanges::Other(std::function<void(CKoraSchedulerDoc&)> change) {
    m_changes.push_back({Change::other, nullptr, {}, {}, std::move(change)});
}

void PendingChanges::ApplyTo(CKoraSchedulerDoc& doc) {
    while (!m_changes.empty()) {
        // Each change is popped before it runs, so changes queued while it runs are carried out
        // too, after it.
        Change change = std::move(m_changes.front());
        m_changes.pop_front();
        switch (change.kind) {
        case Change::add:
            doc.AddEvent(std::move(change.item));
            break;
        case Change::cancel:
            doc.CancelEventAt(change.station, change.start);
            break;
        case Change::other:
            change.apply(doc);
            break;
        }
    }
}

} // namespace kora

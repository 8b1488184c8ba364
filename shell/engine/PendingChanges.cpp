#include "shell/engine/PendingChanges.h"

#include "core/CKoraSchedulerDoc.h"

#include <algorithm>
#include <vector>

namespace kora {

void PendingChanges::Add(std::unique_ptr<CItem> item) {
    m_changes.push_back({Change::add, std::move(item), {}, {}, {}, {}});
}

bool PendingChanges::Cancel(const CKoraSchedulerDoc& doc, const std::string& station,
                            const std::string& date, const std::string& time) {
    // The schedule as it will be when the queued changes have been carried out, as far
    // as the identities go.
    std::vector<const CItem*> events;
    events.reserve(doc.m_items.size());
    for (const auto& item : doc.m_items) {
        events.push_back(item.get());
    }
    const auto firstMatch = [&events](const std::string& s, const COleDateTime& start) {
        return std::find_if(events.begin(), events.end(), [&](const CItem* event) {
            return CKoraSchedulerDoc::IsSameEvent(*event, s, start);
        });
    };
    for (const Change& change : m_changes) {
        if (change.kind == Change::add &&
            firstMatch(change.item->m_strStation, change.item->m_dtStart) == events.end()) {
            events.push_back(change.item.get());
        } else if (change.kind == Change::cancel) {
            const auto match =
                firstMatch(change.station, doc.CancelStart(change.date, change.time));
            if (match != events.end()) {
                events.erase(match);
            }
        }
    }
    const bool removes = firstMatch(station, doc.CancelStart(date, time)) != events.end();
    m_changes.push_back({Change::cancel, nullptr, station, date, time, {}});
    return removes;
}

void PendingChanges::Other(std::function<void(CKoraSchedulerDoc&)> change) {
    m_changes.push_back({Change::other, nullptr, {}, {}, {}, std::move(change)});
}

void PendingChanges::ApplyTo(CKoraSchedulerDoc& doc) {
    while (!m_changes.empty()) {
        Change change = std::move(m_changes.front());
        m_changes.pop_front();
        switch (change.kind) {
        case Change::add:
            doc.AddEvent(std::move(change.item));
            break;
        case Change::cancel:
            doc.CancelEvent(change.station, change.date, change.time);
            break;
        case Change::other:
            change.apply(doc);
            break;
        }
    }
}

} // namespace kora

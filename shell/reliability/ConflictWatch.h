#pragma once

#include "core/ConflictFinder.h"
#include "core/IScheduleView.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

namespace kora {

class CKoraSchedulerDoc;

// Finds overlapping events after every change of the schedule (a view of the document)
// and tells of each conflict that was not there before. It never changes an event: the
// user decides what to do about a conflict.
class ConflictWatch : public QObject, public IScheduleView {
    Q_OBJECT

public:
    // `padding` gives the time the clock adds around every event as it stands at each
    // look (none without it).
    explicit ConflictWatch(CKoraSchedulerDoc& doc, std::function<Padding()> padding = {},
                           QObject* parent = nullptr);
    ~ConflictWatch() override;

    void OnUpdate() override;
    void OnEventRemoving(const CItem& item) override;

    // The conflicts as the schedule stands (pairs of events).
    const std::vector<std::pair<const CItem*, const CItem*>>& Conflicts() const {
        return m_conflicts;
    }
    // The events an event overlaps.
    std::vector<const CItem*> OthersOf(const CItem* item) const;
    // {"conflicts":[{"first":{...},"second":{...},"from":"...","until":"..."}]}: each
    // event with "station", "title", "start" and "end", and the overlap from the later
    // start until the earlier end, both padded; times as local "YYYY-MM-DD HH:MM:SS".
    std::string Json() const;

signals:
    // A conflict that was not there at the last look, in words.
    void newConflict(const QString& summary, const QString& body, const kora::CItem* first);

private:
    CKoraSchedulerDoc& m_doc;
    std::function<Padding()> m_padding;
    // The padding of the last look, for the overlaps it found.
    Padding m_lastPadding;
    std::vector<std::pair<const CItem*, const CItem*>> m_conflicts;
    // The conflicts told of, by the events' identities (station and start of each).
    std::set<std::string> m_told;
};

} // namespace kora

#pragma once

#include "core/IScheduleView.h"

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QIcon>

namespace kora {

class CItem;
class CKoraSchedulerDoc;
class EventOutcomes;

// The list's rows: one per event of the document, in document order, rebuilt at every
// refresh (a model reset, which the sort on top re-applies). Six columns: "Event"
// ("Record" with the state's image), "Setting" (the station), "Next Occurrence" (the
// start), "Recurrence" ("One Time Only"), "Status" and "Remark" (the title).
class ScheduleModel : public QAbstractTableModel, public IScheduleView {
    Q_OBJECT

public:
    static constexpr int kColumns = 6;
    static constexpr int kWidths[kColumns] = {80, 130, 125, 100, 60, 150};
    static constexpr int kStatusColumn = 4;
    // The event a row shows (CItem*), for the commands.
    static constexpr int kEventRole = Qt::UserRole + 1;

    explicit ScheduleModel(CKoraSchedulerDoc& doc, QObject* parent = nullptr);
    ~ScheduleModel() override;

    void OnUpdate() override;
    void OnEventRemoving(const CItem& item) override;

    // Without the base class's checks through the virtual counts: the sort above asks for
    // two indexes at each of its comparisons.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const CItem* EventAt(int row) const;
    // Each row's place in the ascending order of a column (EventOrder's, ties sharing a
    // place), worked out once per refresh when a sort first asks, with each station and
    // title folded once: the sort's comparisons are then of two numbers.
    const std::vector<int>& SortRanks(int column) const;
    // Rows of events that overlap another one are marked (a warning image in the
    // "Status" column, the other event named in the row's tooltip). Null: none.
    void SetConflicts(const class ConflictWatch* conflicts);
    // What became of the events' recordings: an event whose outcome is known shows it in
    // its "Status" (the state and the outcome), its image (a tick for a recording in full,
    // a red mark for any other) and its tooltip (with the reason). Null: none.
    void SetOutcomes(const EventOutcomes* outcomes);
    // An outcome was noted: the rows show it.
    void OutcomesChanged();
    int RowOf(const std::string& station, double start) const;
    // The state's text ("expired", "on", "off", "active"; "state N" for a number a
    // damaged file may hold) and image.
    static QString StateText(int state);
    QIcon StateImage(int state) const;

private:
    CKoraSchedulerDoc& m_doc;
    std::vector<const CItem*> m_rows;
    mutable std::vector<int> m_ranks; // of m_rankedColumn; empty until asked, after a refresh
    mutable int m_rankedColumn = -1;
    QIcon m_on;
    QIcon m_off;
    QIcon m_active;
    QIcon m_recorded;
    QIcon m_failed;
    QIcon m_warning;
    const ConflictWatch* m_conflicts = nullptr;
    const EventOutcomes* m_outcomes = nullptr;
};

} // namespace kora

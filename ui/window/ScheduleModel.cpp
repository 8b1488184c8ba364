/*
 * A flat six-column table model over the document's events, holding pointers to the document's
 * items rather than copies. It registers itself as a view of the document, which calls OnUpdate to
 * rebuild the rows by a model reset and OnEventRemoving to drop a single row. data() combines each
 * item's state with the optional outcome and conflict sources to give text, icons and tooltips per
 * role. SortRanks caches a rank for each row in one column for the sort above; any change to the
 * rows clears that cache.
 */
#include "ui/window/ScheduleModel.h"

#include "core/CKoraSchedulerDoc.h"
#include "core/EventOrder.h"
#include "core/EventOutcomes.h"
#include "shell/reliability/ConflictWatch.h"
#include "shell/reliability/EventWords.h"
#include "ui/Artwork.h"
#include "ui/window/OutcomeText.h"
#include "ui/window/StartText.h"
#include "ui/window/StateText.h"

#include <algorithm>

namespace kora {

ScheduleModel::ScheduleModel(CKoraSchedulerDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_on(Artwork::Icon(QStringLiteral("kora-event"))),
      m_off(Artwork::Icon(QStringLiteral("kora-event-off"))),
      m_active(Artwork::Icon(QStringLiteral("kora-event-active"))),
      m_recorded(Artwork::Icon(QStringLiteral("kora-event-recorded"))),
      m_failed(Artwork::Icon(QStringLiteral("kora-event-failed"))),
      // The program's own: the style's standard icon searches the icon theme at start.
      m_warning(Artwork::Icon(QStringLiteral("kora-warning"))) {
    // The model registers before its first fill, so it receives every later document update. The
    // destructor unregisters it, so the document never calls a destroyed view.
    m_doc.AddView(this);
    OnUpdate();
}

ScheduleModel::~ScheduleModel() {
    m_doc.RemoveView(this);
}

// The ranks are cleared inside the reset so that the next sort works them out again over the new
// rows.
void ScheduleModel::OnUpdate() {
    beginResetModel();
    m_rows.clear();
    m_ranks.clear();
    m_rows.reserve(m_doc.Items().size());
    for (const auto& item : m_doc.Items()) {
        m_rows.push_back(item);
    }
    endResetModel();
}

// The row is announced with beginRemoveRows before the pointer is erased, as attached views
// require. An item with no row changes nothing.
void ScheduleModel::OnEventRemoving(const CItem& item) {
    const auto it = std::find(m_rows.begin(), m_rows.end(), &item);
    if (it != m_rows.end()) {
        const int row = static_cast<int>(it - m_rows.begin());
        beginRemoveRows({}, row, row);
        m_rows.erase(it);
        m_ranks.clear();
        endRemoveRows();
    }
}

// Any row or column out of range, or any valid parent, gives an invalid index, because the table
// has no children.
QModelIndex ScheduleModel::index(int row, int column, const QModelIndex& parent) const {
    return !parent.isValid() && row >= 0 && column >= 0 &&
                   row < static_cast<int>(m_rows.size()) && column < kColumns
               ? createIndex(row, column)
               : QModelIndex();
}

int ScheduleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ScheduleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

const CItem* ScheduleModel::EventAt(int row) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)]
                                                             : nullptr;
}

const std::vector<int>& ScheduleModel::SortRanks(int column) const {
    // The cache holds only when it is for the same column and covers the current row count.
    if (m_rankedColumn == column && m_ranks.size() == m_rows.size()) {
        return m_ranks;
    }
    std::vector<int> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::vector<std::string> folded;
    const auto less = [&](int a, int b) {
        return EventOrder::Compare(*m_rows[static_cast<std::size_t>(a)],
                                   *m_rows[static_cast<std::size_t>(b)], column, true) < 0;
    };
    // Columns 1 (station) and 5 (title) compare folded text. Every other column uses
    // EventOrder::Compare. The stable sort keeps document order among equal rows.
    if (column == 1 || column == 5) {
        // The texts are folded once each, not at every comparison.
        folded.reserve(m_rows.size());
        for (const CItem* item : m_rows) {
            folded.push_back(
                EventOrder::Folded(column == 1 ? item->m_strStation : item->m_strTitle));
        }
        std::stable_sort(order.begin(), order.end(), [&folded](int a, int b) {
            return folded[static_cast<std::size_t>(a)] < folded[static_cast<std::size_t>(b)];
        });
    } else {
        std::stable_sort(order.begin(), order.end(), less);
    }
    // The ranks are dense, and equal neighbours share one. For example, folded ["b","a","b"] sorts
    // to order [1,0,2], giving ranks [1,0,1].
    m_ranks.assign(m_rows.size(), 0);
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const bool tie =
            i > 0 && (folded.empty() ? !less(order[i - 1], order[i])
                                     : folded[static_cast<std::size_t>(order[i - 1])] ==
                                           folded[static_cast<std::size_t>(order[i])]);
        rank += i > 0 && !tie ? 1 : 0;
        m_ranks[static_cast<std::size_t>(order[i])] = rank;
    }
    m_rankedColumn = column;
    return m_ranks;
}

QString ScheduleModel::StateText(int state) {
    return kora::StateText::Of(state);
}

QIcon ScheduleModel::StateImage(int state) const {
    // States 0 and 2 share the "off" image. An unknown state gets an empty icon.
    switch (state) {
    case 1:
        return m_on;
    case 0:
    case 2:
        return m_off;
    case 3:
        return m_active;
    default:
        return {};
    }
}

void ScheduleModel::SetConflicts(const ConflictWatch* conflicts) {
    // Both setters reset the model, because any row's icons, tooltip and status may change.
    beginResetModel();
    m_conflicts = conflicts;
    endResetModel();
}

void ScheduleModel::SetOutcomes(const EventOutcomes* outcomes) {
    beginResetModel();
    m_outcomes = outcomes;
    endResetModel();
}

void ScheduleModel::OutcomesChanged() {
    // With no rows there is no valid range to report, so nothing is emitted.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, kColumns - 1));
    }
}

// Gives the first row whose station and start match exactly, or -1 if none does.
int ScheduleModel::RowOf(const std::string& station, double start) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row]->m_strStation == station && m_rows[row]->m_dtStart.m_dt == start) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const {
    const CItem* item = EventAt(index.row());
    if (item == nullptr) {
        return {};
    }
    const int state = static_cast<int>(item->m_nStatus);
    if (role == kEventRole) {
        // The const item is handed out as a plain pointer, so the commands can act on the event.
        return QVariant::fromValue(static_cast<void*>(const_cast<CItem*>(item)));
    }
    // The outcome is looked up only for the roles that use it.
    const EventOutcomes::Outcome* outcome =
        m_outcomes != nullptr && (role == Qt::DecorationRole || role == Qt::ToolTipRole ||
                                  (role == Qt::DisplayRole && index.column() == kStatusColumn))
            ? m_outcomes->Of(*item)
            : nullptr;
    if (role == Qt::DecorationRole && index.column() == 0) {
        // A known outcome replaces the state's image in the first column.
        if (outcome != nullptr) {
            return OutcomeText::IsRecorded(outcome->kind) ? m_recorded : m_failed;
        }
        return StateImage(state);
    }
    const std::vector<const CItem*> others =
        m_conflicts != nullptr && (role == Qt::DecorationRole || role == Qt::ToolTipRole)
            ? m_conflicts->OthersOf(item)
            : std::vector<const CItem*>();
    if (role == Qt::DecorationRole && index.column() == kStatusColumn && !others.empty()) {
        return m_warning;
    }
    // A tooltip is built only from an outcome or an overlap. Otherwise the tooltip falls through
    // and repeats the cell's display text below.
    if (role == Qt::ToolTipRole && (!others.empty() || outcome != nullptr)) {
        QStringList lines;
        if (outcome != nullptr) {
            lines << OutcomeText::WithReason(outcome->kind, outcome->reason);
        }
        if (!others.empty()) {
            QStringList names;
            for (const CItem* other : others) {
                names << QString::fromStdString(EventWords::Describe(*other));
            }
            lines << tr("Overlaps %1").arg(names.join(QStringLiteral(", ")));
        }
        return lines.join(QLatin1Char('\n'));
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
    case 0:
        return tr("Record");
    case 1:
        return QString::fromStdString(item->m_strStation);
    case 2:
        return StartText::Of(item->m_dtStart);
    case 3:
        return tr("One Time Only");
    case 4:
        // The state, and once known what became of the recording: a missed and a recorded
        // expired event never look the same.
        return outcome != nullptr
                   ? tr("%1, %2").arg(StateText(state), OutcomeText::Of(outcome->kind))
                   : StateText(state);
    case 5:
        return QString::fromStdString(item->m_strTitle);
    default:
        return {};
    }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kTitles[kColumns] = {
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "Event"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "Setting"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "Next Occurrence"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "Recurrence"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "Status"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "Remark")};
    // There are titles only for horizontal sections within the six columns. Each title is
    // translated on every request.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return tr(kTitles[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

} // namespace kora

#include "ui/window/ScheduleModel.h"

#include "core/CKoraSchedulerDoc.h"
#include "shell/reliability/ConflictWatch.h"
#include "shell/reliability/EventWords.h"
#include "ui/Artwork.h"
#include "ui/window/StartText.h"
#include "ui/window/StateText.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>

namespace kora {

ScheduleModel::ScheduleModel(CKoraSchedulerDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_on(Artwork::Icon(QStringLiteral("kora-event"))),
      m_off(Artwork::Icon(QStringLiteral("kora-event-off"))),
      m_active(Artwork::Icon(QStringLiteral("kora-event-active"))),
      m_warning(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {
    m_doc.AddView(this);
    OnUpdate();
}

ScheduleModel::~ScheduleModel() {
    m_doc.RemoveView(this);
}

void ScheduleModel::OnUpdate() {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(m_doc.Items().size());
    for (const auto& item : m_doc.Items()) {
        m_rows.push_back(item);
    }
    endResetModel();
}

void ScheduleModel::OnEventRemoving(const CItem& item) {
    const auto it = std::find(m_rows.begin(), m_rows.end(), &item);
    if (it != m_rows.end()) {
        const int row = static_cast<int>(it - m_rows.begin());
        beginRemoveRows({}, row, row);
        m_rows.erase(it);
        endRemoveRows();
    }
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

QString ScheduleModel::StateText(int state) {
    return kora::StateText::Of(state);
}

QIcon ScheduleModel::StateImage(int state) const {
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
    beginResetModel();
    m_conflicts = conflicts;
    endResetModel();
}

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
        return QVariant::fromValue(static_cast<void*>(const_cast<CItem*>(item)));
    }
    if (role == Qt::DecorationRole && index.column() == 0) {
        return StateImage(state);
    }
    const std::vector<const CItem*> others =
        m_conflicts != nullptr && (role == Qt::DecorationRole || role == Qt::ToolTipRole)
            ? m_conflicts->OthersOf(item)
            : std::vector<const CItem*>();
    if (role == Qt::DecorationRole && index.column() == kStatusColumn && !others.empty()) {
        return m_warning;
    }
    if (role == Qt::ToolTipRole && !others.empty()) {
        QStringList names;
        for (const CItem* other : others) {
            names << QString::fromStdString(EventWords::Describe(*other));
        }
        return tr("Overlaps %1").arg(names.join(QStringLiteral(", ")));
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
        return StateText(state);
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

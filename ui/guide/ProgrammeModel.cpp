/*
 * Serves a table of guide programmes with time, channel, title and schedule-mark columns. m_rows
 * holds indices into the loaded guide's programme list, so the table shows whichever subset the
 * caller passes. m_marks runs parallel to m_rows and is rebuilt by Remark from the current
 * ProgrammeMarks and the numbersOf callback, which maps a programme's channel index to recorder
 * numbers. SetGuide empties the rows, so SetRows must follow it before anything shows. SetMarks
 * re-marks the rows already shown without resetting the view.
 */
#include "ui/guide/ProgrammeModel.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace kora {
namespace {

QString Clock(std::int64_t seconds) {
    // The moment is read in local time and shown on a 24-hour clock, for example "07:05".
    return QDateTime::fromSecsSinceEpoch(seconds).time().toString(QStringLiteral("HH:mm"));
}

} // namespace

ProgrammeModel::ProgrammeModel(NumbersOf numbersOf, QObject* parent)
    : QAbstractTableModel(parent), m_numbersOf(std::move(numbersOf)) {}

void ProgrammeModel::SetGuide(std::shared_ptr<const LoadedGuide> guide) {
    beginResetModel();
    m_guide = std::move(guide);
    // The old row indices point into the previous guide's programme list, so they are dropped
    // along with it.
    m_rows.clear();
    m_marks.clear();
    endResetModel();
}

void ProgrammeModel::SetRows(std::vector<std::uint32_t> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_marks.clear();
    endResetModel();
    // Marks are computed after the reset, so the view receives them as a dataChanged over every
    // cell.
    Remark();
}

void ProgrammeModel::SetMarks(ProgrammeMarks marks) {
    m_scheduleMarks = std::move(marks);
    Remark();
}

void ProgrammeModel::Remark() {
    // The marks are first sized to m_rows with default none values, so data and MarkAt stay
    // aligned with the rows even when there is no guide.
    m_marks.assign(m_rows.size(), {});
    if (!m_guide) {
        return;
    }
    const auto& programmes = m_guide->guide.Programmes();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const guide::Programme& programme = programmes[m_rows[i]];
        m_marks[i] =
            m_scheduleMarks.Of(m_numbersOf(programme.channel), programme.start, programme.stop);
    }
    // With no rows, index(-1, ...) would be invalid, so no signal is sent.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, columns - 1));
    }
}

const guide::Programme* ProgrammeModel::ProgrammeAt(int row) const {
    // With no guide, or a row outside m_rows, this returns null, and data then returns an empty
    // value for every role.
    if (!m_guide || row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        return nullptr;
    }
    return &m_guide->guide.Programmes()[m_rows[static_cast<std::size_t>(row)]];
}

ProgrammeMarks::Mark ProgrammeModel::MarkAt(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_marks.size()
               ? m_marks[static_cast<std::size_t>(row)].mark
               : ProgrammeMarks::Mark::none;
}

int ProgrammeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ProgrammeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column::columns;
}

QVariant ProgrammeModel::data(const QModelIndex& index, int role) const {
    const guide::Programme* programme = ProgrammeAt(index.row());
    if (programme == nullptr) {
        return {};
    }
    const ProgrammeMarks::Result& marked = m_marks[static_cast<std::size_t>(index.row())];
    if (role == Qt::BackgroundRole) {
        switch (marked.mark) {
        case ProgrammeMarks::Mark::scheduled:
            return QBrush(QColor(0xd4, 0xed, 0xd0));
        case ProgrammeMarks::Mark::conflict:
            return QBrush(QColor(0xf6, 0xd5, 0xd1));
        case ProgrammeMarks::Mark::scheduledConflict:
            return QBrush(QColor(0xf8, 0xe0, 0xb0));
        case ProgrammeMarks::Mark::none:
            return {};
        }
    }
    // Text is forced to black only on marked rows; unmarked rows keep the theme's colours.
    if (role == Qt::ForegroundRole && marked.mark != ProgrammeMarks::Mark::none) {
        return QBrush(Qt::black); // readable on the light marks in a dark theme too
    }
    if (role == Qt::ToolTipRole) {
        QString tip = QString::fromStdString(programme->description);
        if (marked.mark == ProgrammeMarks::Mark::conflict ||
            marked.mark == ProgrammeMarks::Mark::scheduledConflict) {
            // For a conflict, "Overlaps" and the other event come first, then a blank line and the
            // description; if the result is empty, no tooltip is shown.
            tip = tr("Overlaps %1").arg(QString::fromStdString(marked.with)) +
                  (tip.isEmpty() ? QString() : QStringLiteral("\n\n") + tip);
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case Column::time: {
        // Only the start's day is shown, so a programme from 23:30 to 00:30 shows its first day
        // with "23:30 – 00:30".
        const QDate day = QDateTime::fromSecsSinceEpoch(programme->start).date();
        return QStringLiteral("%1  %2 – %3")
            .arg(QLocale().toString(day, QStringLiteral("ddd d MMM")), Clock(programme->start),
                 Clock(programme->stop));
    }
    case Column::channel: {
        const auto& channel = m_guide->guide.Channels()[programme->channel];
        // A channel with no display name falls back to its id.
        return QString::fromStdString(channel.displayNames.empty() ? channel.id
                                                                   : channel.displayNames.front());
    }
    case Column::title:
        return programme->subTitle.empty()
                   ? QString::fromStdString(programme->title)
                   : QStringLiteral("%1 – %2").arg(QString::fromStdString(programme->title),
                                                   QString::fromStdString(programme->subTitle));
    case Column::mark:
        switch (marked.mark) {
        case ProgrammeMarks::Mark::scheduled:
            return tr("Scheduled");
        case ProgrammeMarks::Mark::conflict:
            return tr("Conflict: %1").arg(QString::fromStdString(marked.with));
        case ProgrammeMarks::Mark::scheduledConflict:
            return tr("Scheduled, conflict: %1").arg(QString::fromStdString(marked.with));
        case ProgrammeMarks::Mark::none:
            return {};
        }
    }
    return {};
}

QVariant ProgrammeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers are given; row headers and other roles stay empty.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case Column::time:
        return tr("Time");
    case Column::channel:
        return tr("Channel");
    case Column::title:
        return tr("Title");
    case Column::mark:
        return tr("Schedule");
    }
    return {};
}

} // namespace kora

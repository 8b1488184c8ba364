#pragma once

#include "ui/guide/GuideLoader.h"
#include "ui/guide/ProgrammeMarks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractTableModel>

namespace kora {

// The programmes the guide window lists: a day of one channel, or what a search found.
// Columns: the time, the channel, the title (with the sub-title) and the mark (scheduled,
// or the event a recording would conflict with). The marks are worked out when the rows
// or the schedule change, not at every paint.
class ProgrammeModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { time, channel, title, mark, columns };

    // The recorder channel of a guide channel, as matched; none when it has none.
    using NumbersOf = std::function<std::optional<std::pair<int, int>>(std::uint32_t channel)>;

    explicit ProgrammeModel(NumbersOf numbersOf, QObject* parent = nullptr);

    void SetGuide(std::shared_ptr<const LoadedGuide> guide);
    // Programme indices into the guide, in the order shown.
    void SetRows(std::vector<std::uint32_t> rows);
    void SetMarks(ProgrammeMarks marks);
    // The channel's matching changed: its marks are worked out anew.
    void Remark();

    const guide::Programme* ProgrammeAt(int row) const;
    ProgrammeMarks::Mark MarkAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    NumbersOf m_numbersOf;
    std::shared_ptr<const LoadedGuide> m_guide;
    std::vector<std::uint32_t> m_rows;
    std::vector<ProgrammeMarks::Result> m_marks; // one for each row
    ProgrammeMarks m_scheduleMarks;
};

} // namespace kora

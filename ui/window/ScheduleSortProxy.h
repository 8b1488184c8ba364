#pragma once

#include <QSortFilterProxyModel>

namespace kora {

// The list's sort: the comparison of EventOrder for the sorted column. The proxy keeps
// the sort across the model resets of every refresh.
class ScheduleSortProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace kora

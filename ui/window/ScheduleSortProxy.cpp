#include "ui/window/ScheduleSortProxy.h"

#include "core/CItem.h"
#include "core/EventOrder.h"
#include "ui/window/ScheduleModel.h"

namespace kora {

bool ScheduleSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = static_cast<const ScheduleModel*>(sourceModel());
    // The order is worked out once per refresh; a comparison is of two places in it. The
    // proxy reverses for a descending sort itself.
    const std::vector<int>& ranks = model->SortRanks(left.column());
    const auto first = static_cast<std::size_t>(left.row());
    const auto second = static_cast<std::size_t>(right.row());
    return first < ranks.size() && second < ranks.size() && ranks[first] < ranks[second];
}

} // namespace kora

#include "ui/window/ScheduleSortProxy.h"

#include "core/CItem.h"
#include "core/EventOrder.h"
#include "ui/window/ScheduleModel.h"

namespace kora {

bool ScheduleSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = static_cast<const ScheduleModel*>(sourceModel());
    // Texts are folded once per refresh, not at each of the sort's comparisons.
    if (const std::string* firstKey = model->SortKey(left.row(), left.column())) {
        const std::string* secondKey = model->SortKey(right.row(), right.column());
        return secondKey != nullptr && *firstKey < *secondKey;
    }
    const CItem* first = model->EventAt(left.row());
    const CItem* second = model->EventAt(right.row());
    if (first == nullptr || second == nullptr) {
        return false;
    }
    // The proxy reverses for a descending sort itself.
    return EventOrder::Compare(*first, *second, left.column(), true) < 0;
}

} // namespace kora

#include "ui/window/ScheduleSortProxy.h"

#include "core/CItem.h"
#include "core/EventOrder.h"
#include "ui/window/ScheduleModel.h"

namespace kora {

bool ScheduleSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = static_cast<const ScheduleModel*>(sourceModel());
    const CItem* first = model->EventAt(left.row());
    const CItem* second = model->EventAt(right.row());
    if (first == nullptr || second == nullptr) {
        return false;
    }
    // The proxy reverses for a descending sort itself.
    return EventOrder::Compare(*first, *second, left.column(), true) < 0;
}

} // namespace kora

#include "recorder/RecorderConnection.h"

#include "recorder/VariantChange.h"

namespace kora {

void RecorderConnection::InvokeHelper(std::int32_t dispid, ResultType resultType,
                                      const std::vector<std::int32_t>& arguments) {
    if (IsEmpty()) {
        return;
    }
    const RecorderValue result = m_bus.Invoke(m_owner, dispid, arguments);
    if (resultType == ResultType::boolean) {
        VariantChange::ToBool(result);
    } else {
        VariantChange::ToI2(result);
    }
}

} // namespace kora

#pragma once

#include "recorder/RecorderValue.h"

#include <cstdint>

namespace kora {

// Changes a recorder's result to the type the call expects, as the automation layer's
// VariantChangeType does: nothing, booleans, integers in range, doubles (rounded half to
// even for integers) and numeric texts change; booleans also take "True" and "False".
// Anything else raises RecorderError with "Type mismatch." (DISP_E_TYPEMISMATCH), and a
// number outside the target's range "Out of present range." (DISP_E_OVERFLOW).
class VariantChange {
public:
    static bool ToBool(const RecorderValue& value);
    static std::int16_t ToI2(const RecorderValue& value);
};

} // namespace kora

#pragma once

#include "recorder/RecorderValue.h"

#include <cstdint>
#include <string>

namespace kora {

// Changes a recorder's result to the type the call expects, as the automation layer's
// VariantChangeType does: nothing, booleans, integers in range, doubles (rounded half to
// even for integers) and numeric texts change; booleans also take "True" and "False".
// Anything else raises RecorderError with "Type mismatch." (DISP_E_TYPEMISMATCH), and a
// number outside the target's range "Out of present range." (DISP_E_OVERFLOW). Numbers
// read and write as in the "C" locale whatever the process's locale is.
class VariantChange {
public:
    static bool ToBool(const RecorderValue& value);
    static std::int16_t ToI2(const RecorderValue& value);
    // A text as it stands, an integer as its decimal text, a double with up to 15
    // significant digits ("1.5", "20040606", "1E+21"), a boolean as True or False,
    // nothing as the empty text; anything else (arrays, structures) raises "Type
    // mismatch.".
    static std::string ToText(const RecorderValue& value);
};

} // namespace kora

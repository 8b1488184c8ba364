#pragma once

#include <string>
#include <string_view>

namespace kora {

// Pieces of JSON text.
class JsonText {
public:
    // A JSON string literal. Bytes that are not valid UTF-8 become U+FFFD, so the output
    // is always valid JSON; control characters (C0, DEL, C1) and U+2028/U+2029 are
    // written as \u escapes.
    static std::string Quote(std::string_view bytes);
    // The shortest decimal text that reads back as the same double; null for NaN and
    // infinities, which JSON cannot express.
    static std::string Number(double value);
};

} // namespace kora

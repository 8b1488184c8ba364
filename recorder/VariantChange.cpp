#include "recorder/VariantChange.h"

#include "recorder/RecorderError.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace kora {
namespace {

[[noreturn]] void TypeMismatch() {
    throw RecorderError("Type mismatch.", "DISP_E_TYPEMISMATCH");
}

[[noreturn]] void Overflow() {
    throw RecorderError("Out of present range.", "DISP_E_OVERFLOW");
}

// Texts and numbers are read and written as in the "C" locale whatever the process's
// locale is: the program's Qt core switches to the user's, and a decimal comma there
// would write 1.5 as "1,5" and refuse the recorder's "1.5".
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// strtod's reading (overflow to infinity, underflow towards zero) in the "C" locale.
double CLocaleStrtod(const char* text, char** end) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c != static_cast<locale_t>(0) ? strtod_l(text, end, c) : std::strtod(text, end);
}

// A plain decimal number: sign, digits, point, exponent; no hexadecimal, infinity or NaN.
std::optional<double> NumberOfText(std::string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos ||
        text.find_first_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    const double value = CLocaleStrtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::int16_t I2OfDouble(double value) {
    if (std::isnan(value)) {
        Overflow();
    }
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    if (rounded < -32768.0 || rounded > 32767.0) {
        Overflow();
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace

bool VariantChange::ToBool(const RecorderValue& value) {
    switch (value.kind) {
    case RecorderValue::Kind::empty:
        return false;
    case RecorderValue::Kind::boolean:
        return value.boolean;
    case RecorderValue::Kind::integer:
        return value.integer != 0;
    case RecorderValue::Kind::real:
        return value.real != 0.0;
    case RecorderValue::Kind::text: {
        const std::string_view text = Trimmed(value.text);
        if (EqualsIgnoringCase(text, "True")) {
            return true;
        }
        if (EqualsIgnoringCase(text, "False")) {
            return false;
        }
        if (const auto number = NumberOfText(text)) {
            return *number != 0.0;
        }
        TypeMismatch();
    }
    case RecorderValue::Kind::other:
        break;
    }
    TypeMismatch();
}

std::int16_t VariantChange::ToI2(const RecorderValue& value) {
    switch (value.kind) {
    case RecorderValue::Kind::empty:
        return 0;
    case RecorderValue::Kind::boolean:
        return value.boolean ? -1 : 0;
    case RecorderValue::Kind::integer:
        if (value.integer < -32768 || value.integer > 32767) {
            Overflow();
        }
        return static_cast<std::int16_t>(value.integer);
    case RecorderValue::Kind::real:
        return I2OfDouble(value.real);
    case RecorderValue::Kind::text:
        if (const auto number = NumberOfText(value.text)) {
            return I2OfDouble(*number);
        }
        TypeMismatch();
    case RecorderValue::Kind::other:
        break;
    }
    TypeMismatch();
}

std::string VariantChange::ToText(const RecorderValue& value) {
    switch (value.kind) {
    case RecorderValue::Kind::empty:
        return {};
    case RecorderValue::Kind::boolean:
        return value.boolean ? "True" : "False";
    case RecorderValue::Kind::integer:
        return std::to_string(value.integer);
    case RecorderValue::Kind::real: {
        // printf's "%.15G": general form, 15 significant digits, capital E, INF and NAN.
        char text[64];
        const auto end =
            std::to_chars(text, text + sizeof text, value.real, std::chars_format::general, 15).ptr;
        std::transform(text, end, text, [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        return std::string(text, end);
    }
    case RecorderValue::Kind::text:
        return value.text;
    case RecorderValue::Kind::other:
        break;
    }
    TypeMismatch();
}

} // namespace kora

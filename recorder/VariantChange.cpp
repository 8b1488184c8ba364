#include "recorder/VariantChange.h"

#include "recorder/RecorderError.h"

#include <cctype>
#include <cmath>
#include <cstdio>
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

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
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
    const double value = std::strtod(copy.c_str(), &end);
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
        char text[64];
        std::snprintf(text, sizeof text, "%.15G", value.real);
        return text;
    }
    case RecorderValue::Kind::text:
        return value.text;
    case RecorderValue::Kind::other:
        break;
    }
    TypeMismatch();
}

} // namespace kora

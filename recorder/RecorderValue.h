#pragma once

#include <cstdint>
#include <string>

namespace kora {

// A result the recorder sent back, as far as the client cares about its type.
struct RecorderValue {
    enum class Kind { empty, boolean, integer, real, text, other };

    Kind kind = Kind::empty;
    bool boolean = false;
    std::int64_t integer = 0; // also unsigned values up to 2^63 - 1; larger ones are `real`
    double real = 0.0;
    std::string text; // the text, or the type's name for `other`

    static RecorderValue Boolean(bool value) {
        RecorderValue v;
        v.kind = Kind::boolean;
        v.boolean = value;
        return v;
    }
    static RecorderValue Integer(std::int64_t value) {
        RecorderValue v;
        v.kind = Kind::integer;
        v.integer = value;
        return v;
    }
    static RecorderValue Real(double value) {
        RecorderValue v;
        v.kind = Kind::real;
        v.real = value;
        return v;
    }
    static RecorderValue Text(std::string value) {
        RecorderValue v;
        v.kind = Kind::text;
        v.text = std::move(value);
        return v;
    }
    static RecorderValue Other(std::string typeName) {
        RecorderValue v;
        v.kind = Kind::other;
        v.text = std::move(typeName);
        return v;
    }
};

} // namespace kora

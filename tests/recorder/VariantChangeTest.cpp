#include "recorder/VariantChange.h"

#include "recorder/RecorderError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace kora {
namespace {

using V = RecorderValue;

TEST(VariantChange, ToBool) {
    const struct {
        RecorderValue value;
        std::optional<bool> result; // nothing: type mismatch
    } cases[] = {
        {V{}, false},
        {V::Boolean(true), true},
        {V::Boolean(false), false},
        {V::Integer(0), false},
        {V::Integer(-1), true},
        {V::Integer(70000), true},
        {V::Real(0.0), false},
        {V::Real(0.25), true},
        {V::Text("True"), true},
        {V::Text("false"), false},
        {V::Text(" TRUE "), true},
        {V::Text("0"), false},
        {V::Text("-1"), true},
        {V::Text("2.5e3"), true},
        {V::Text("not a number"), std::nullopt},
        {V::Text(""), std::nullopt},
        {V::Text("yes"), std::nullopt},
        {V::Text("0x1"), std::nullopt},
        {V::Text("nan"), std::nullopt},
        {V::Other("QDBusObjectPath"), std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.result) {
            EXPECT_EQ(VariantChange::ToBool(c.value), *c.result) << c.value.text;
        } else {
            try {
                VariantChange::ToBool(c.value);
                ADD_FAILURE() << "no mismatch for " << c.value.text;
            } catch (const RecorderError& error) {
                EXPECT_STREQ(error.what(), "Type mismatch.");
                EXPECT_EQ(error.name(), "DISP_E_TYPEMISMATCH");
            }
        }
    }
}

TEST(VariantChange, ToI2) {
    const struct {
        RecorderValue value;
        std::optional<int> result;
        const char* error; // when there is no result
    } cases[] = {
        {V{}, 0, nullptr},
        {V::Boolean(true), -1, nullptr},
        {V::Boolean(false), 0, nullptr},
        {V::Integer(32767), 32767, nullptr},
        {V::Integer(-32768), -32768, nullptr},
        {V::Integer(32768), std::nullopt, "Out of present range."},
        {V::Integer(-32769), std::nullopt, "Out of present range."},
        {V::Real(2.5), 2, nullptr}, // half to even
        {V::Real(3.5), 4, nullptr},
        {V::Real(-2.5), -2, nullptr},
        {V::Real(32767.4), 32767, nullptr},
        {V::Real(32767.5), std::nullopt, "Out of present range."},
        {V::Real(NAN), std::nullopt, "Out of present range."},
        {V::Real(INFINITY), std::nullopt, "Out of present range."},
        {V::Text("12"), 12, nullptr},
        {V::Text(" -7 "), -7, nullptr},
        {V::Text("1.5"), 2, nullptr},
        {V::Text("99999"), std::nullopt, "Out of present range."},
        {V::Text("True"), std::nullopt, "Type mismatch."},
        {V::Text("not a number"), std::nullopt, "Type mismatch."},
        {V::Text("1e"), std::nullopt, "Type mismatch."},
        {V::Other("a{sv}"), std::nullopt, "Type mismatch."},
    };
    for (const auto& c : cases) {
        if (c.result) {
            EXPECT_EQ(VariantChange::ToI2(c.value), *c.result) << c.value.text << c.value.real;
        } else {
            try {
                VariantChange::ToI2(c.value);
                ADD_FAILURE() << "no error for " << c.value.text << c.value.real;
            } catch (const RecorderError& error) {
                EXPECT_STREQ(error.what(), c.error) << c.value.text << c.value.real;
            }
        }
    }
}

} // namespace
} // namespace kora

#include "recorder/VariantChange.h"

#include "recorder/RecorderError.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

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

// The program runs in the user's locale (Qt sets it), where the decimal separator may be
// a comma; the recorder's texts and the texts of numbers still use the point.
TEST(VariantChange, NumbersAsInTheCLocaleInAnyLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(VariantChange::ToText(V::Real(1.5)), "1.5");
    EXPECT_EQ(VariantChange::ToText(V::Real(-2.25e-7)), "-2.25E-07");
    EXPECT_EQ(VariantChange::ToI2(V::Text(" 1.5 ")), 2);
    EXPECT_TRUE(VariantChange::ToBool(V::Text("0.25")));
    EXPECT_THROW(VariantChange::ToI2(V::Text("1,5")), RecorderError);
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
} // namespace kora

// The automation values that come from outside: a recorder's results and the arguments
// callers pass to the scheduler's own Invoke and CancelEvent, as the bus delivers them.
// Every D-Bus type is turned into a RecorderValue without losing its value, and the
// changes to boolean, int16 and text either succeed or raise RecorderError, never
// anything else, and agree with each other.
#include "fuzz/FuzzExpect.h"
#include "recorder/DBusRecorderBus.h"
#include "recorder/RecorderError.h"
#include "recorder/VariantChange.h"
#include "shell/automation/DispatchNames.h"
#include "shell/dbus/BusArguments.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>

#include <QByteArray>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

using kora::RecorderError;
using kora::RecorderValue;
using kora::VariantChange;

QString Utf16Text(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(64);
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return QString::fromStdU16String(units);
}

QString Text(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) {
        return Utf16Text(in);
    }
    const std::string bytes = in.ConsumeRandomLengthString(64);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What the value should become: checked after the conversion.
struct Expected {
    RecorderValue::Kind kind = RecorderValue::Kind::other;
    std::int64_t integer = 0;
    std::uint64_t realBits = 0;
    std::string text;
};

QVariant MakeValue(FuzzedDataProvider& in, Expected& expected, int depth) {
    expected = Expected{};
    const auto integer = [&expected](std::int64_t value) {
        expected.kind = RecorderValue::Kind::integer;
        expected.integer = value;
    };
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0: {
        const bool value = in.ConsumeBool();
        expected.kind = RecorderValue::Kind::boolean;
        expected.integer = value;
        return QVariant(value);
    }
    case 1: {
        const auto value = in.ConsumeIntegral<uchar>();
        integer(value);
        return QVariant::fromValue(value);
    }
    case 2: {
        const auto value = in.ConsumeIntegral<short>();
        integer(value);
        return QVariant::fromValue(value);
    }
    case 3: {
        const auto value = in.ConsumeIntegral<ushort>();
        integer(value);
        return QVariant::fromValue(value);
    }
    case 4: {
        const auto value = in.ConsumeIntegral<int>();
        integer(value);
        return QVariant::fromValue(value);
    }
    case 5: {
        const auto value = in.ConsumeIntegral<uint>();
        integer(value);
        return QVariant::fromValue(value);
    }
    case 6: {
        const auto value = in.ConsumeIntegral<qlonglong>();
        integer(value);
        return QVariant::fromValue(value);
    }
    case 7: {
        const auto value = in.ConsumeIntegral<qulonglong>();
        if (value <= static_cast<qulonglong>(INT64_MAX)) {
            integer(static_cast<std::int64_t>(value));
        } else {
            expected.kind = RecorderValue::Kind::real;
            expected.realBits = std::bit_cast<std::uint64_t>(static_cast<double>(value));
        }
        return QVariant::fromValue(value);
    }
    case 8: {
        // Any bit pattern: NaNs, infinities and denormals come over the bus as well.
        const double value = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
        expected.kind = RecorderValue::Kind::real;
        expected.realBits = std::bit_cast<std::uint64_t>(value);
        return QVariant(value);
    }
    case 9:
    case 10: {
        const QString value = Text(in);
        expected.kind = RecorderValue::Kind::text;
        expected.text = value.toStdString();
        return QVariant(value);
    }
    case 11:
        if (depth < 4) {
            return QVariant::fromValue(QDBusVariant(MakeValue(in, expected, depth + 1)));
        }
        return QVariant();
    case 12:
        return QVariant(QByteArray::fromStdString(in.ConsumeRandomLengthString(16)));
    case 13:
        return QVariant(QStringList{Text(in), Text(in)});
    // Their texts do not matter (they have no automation form) and Qt complains about
    // every invalid one: fixed values.
    case 14:
        return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/Koravia/Application")));
    case 15:
        return QVariant::fromValue(QDBusSignature(QStringLiteral("a{sv}")));
    }
    return QVariant();
}

bool SameValue(const RecorderValue& value, const Expected& expected) {
    if (value.kind != expected.kind) {
        return false;
    }
    switch (value.kind) {
    case RecorderValue::Kind::boolean:
        return value.boolean == (expected.integer != 0);
    case RecorderValue::Kind::integer:
        return value.integer == expected.integer;
    case RecorderValue::Kind::real:
        return std::bit_cast<std::uint64_t>(value.real) == expected.realBits;
    case RecorderValue::Kind::text:
        return value.text == expected.text;
    default:
        return true;
    }
}

// The text without the C locale's white space at its ends, in lower case.
std::string LowerTrimmed(std::string text) {
    constexpr const char* kSpace = " \t\n\v\f\r";
    text.erase(0, text.find_first_not_of(kSpace));
    text.erase(text.find_last_not_of(kSpace) + 1);
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// A double's text as printf's "%.15G" writes it in the "C" locale: what it must be in
// any locale.
std::string CText(double value) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char text[64];
    const locale_t previous = uselocale(c);
    std::snprintf(text, sizeof text, "%.15G", value);
    uselocale(previous);
    return text;
}

// The outcome of one change: a value, or the failure's code.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

template <typename Change>
auto Attempt(Change change) -> Outcome<decltype(change())> {
    try {
        return {change(), {}};
    } catch (const RecorderError& error) {
        FUZZ_EXPECT(error.name() == "DISP_E_TYPEMISMATCH" || error.name() == "DISP_E_OVERFLOW");
        return {std::nullopt, error.name()};
    }
}

void CheckChanges(const RecorderValue& value) {
    const auto asBool = Attempt([&] { return VariantChange::ToBool(value); });
    const auto asI2 = Attempt([&] { return VariantChange::ToI2(value); });
    const auto asText = Attempt([&] { return VariantChange::ToText(value); });
    // Only values without a text form (arrays, structures, paths) fail to become text.
    FUZZ_EXPECT(asText.value.has_value() == (value.kind != RecorderValue::Kind::other));
    if (value.kind == RecorderValue::Kind::other) {
        FUZZ_EXPECT(asBool.error == "DISP_E_TYPEMISMATCH" && asI2.error == "DISP_E_TYPEMISMATCH");
        return;
    }
    const RecorderValue shown = RecorderValue::Text(*asText.value);
    switch (value.kind) {
    case RecorderValue::Kind::integer:
        // The decimal text of a number changes as the number does.
        FUZZ_EXPECT(Attempt([&] { return VariantChange::ToI2(shown); }) == asI2);
        FUZZ_EXPECT(Attempt([&] { return VariantChange::ToBool(shown); }) == asBool);
        break;
    case RecorderValue::Kind::boolean:
        FUZZ_EXPECT(Attempt([&] { return VariantChange::ToBool(shown); }) == asBool);
        break;
    case RecorderValue::Kind::real:
        FUZZ_EXPECT(*asText.value == CText(value.real));
        if (std::isfinite(value.real)) {
            FUZZ_EXPECT(Attempt([&] { return VariantChange::ToBool(shown); }) == asBool);
        }
        break;
    case RecorderValue::Kind::text: {
        // A text is a number for both changes or for neither; only "True" and "False"
        // are booleans that are not numbers.
        const bool number = asI2.error != "DISP_E_TYPEMISMATCH";
        const std::string word = LowerTrimmed(value.text);
        const bool isWord = word == "true" || word == "false";
        FUZZ_EXPECT(asBool.value.has_value() == (number || isWord));
        FUZZ_EXPECT(!isWord || *asBool.value == (word == "true"));
        break;
    }
    default:
        break;
    }
}

} // namespace

// The program runs in the user's locale (Qt sets it at start), and a locale whose
// decimal separator is a comma must change nothing: take one where there is one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            return 0;
        }
    }
    std::setlocale(LC_ALL, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);

    // An argument or result as the bus delivers it, and what the scheduler makes of it.
    Expected expected;
    const QVariant argument = MakeValue(in, expected, 0);
    const RecorderValue value = kora::DBusRecorderBus::ValueOf(argument);
    FUZZ_EXPECT(SameValue(value, expected));
    CheckChanges(value);

    // CancelEvent's texts from the bus: kept as their UTF-8 bytes. (Texts near the
    // megabyte limit would make every run a hundred times slower: not here.)
    const QString text = Text(in);
    const std::string bytes = text.toStdString();
    const auto kept = kora::BusArguments::Text(text);
    FUZZ_EXPECT(kept.has_value() == (bytes.size() <= kora::BusArguments::kMaxTextBytes));
    FUZZ_EXPECT(!kept || *kept == bytes);

    // The method name of GetIDsOfNames, in any letter case.
    const QString name = Text(in);
    const bool cancelEvent =
        name.left(64).compare(QStringLiteral("CancelEvent"), Qt::CaseInsensitive) == 0;
    FUZZ_EXPECT(
        kora::DispatchNames::DispidOf(name.left(64).toStdString()) ==
        (cancelEvent ? std::optional<int>(kora::DispatchNames::kCancelEvent) : std::nullopt));
    return 0;
}

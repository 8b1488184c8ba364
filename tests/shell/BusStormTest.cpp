// A storm of malformed calls against the running scheduler: every method of every
// interface it exports, with wrong signatures and argument counts, 1 MiB texts, unknown
// members and dispatch identifiers, nested variants and arrays, and programs that leave
// the bus before their answers come. Every call that wants an answer must get its error
// (or its documented answer), and afterwards the scheduler must be alive, its schedule
// unchanged in memory and on disk, its memory and descriptors back where they were, and
// its data folder without any new file.
#include "tests/shell/BusFlood.h"
#include "tests/shell/SchedulerFixture.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusSignature>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

namespace kora {
namespace {

using test::TempFolder;

const QString kDocumentService = QStringLiteral("KoraScheduler.Document");
const QString kDocumentPath = QStringLiteral("/KoraScheduler/Document");
const QString kApplicationService = QStringLiteral("org.koravia.KoraScheduler");
const QString kApplicationPath = QStringLiteral("/org/koravia/KoraScheduler");

const QString kCancelInterface = QStringLiteral("KoraScheduler.IKoraScheduler");
const QString kAutomation = QStringLiteral("Koravia.Automation");
const QString kSystem = QStringLiteral("KoraScheduler.System");
const QString kSchedule = QStringLiteral("KoraScheduler.Schedule");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kApplication = QStringLiteral("org.freedesktop.Application");

const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");

// The longest text a caller may pass.
constexpr int kMiB = 1 << 20;

// The pipelined part of the storm; the programs that leave add the rest to 10,000.
constexpr int kPipelinedCalls = 9000;
constexpr int kLeavingClients = 50;
constexpr int kCallsPerLeavingClient = 20;
constexpr int kWarmUpCalls = 1000;
constexpr int kWarmUpLeavingClients = 5;
// Calls in flight at once; below the bus's limit of pending replies per connection.
constexpr int kInFlight = 96;
constexpr int kHugeEvery = 128;

// What a call must get back.
struct Expected {
    QString error;     // this error, with a message; empty: a reply
    QString signature; // the reply's signature
    QVariant value;    // the reply's first argument (inside its variant), when set
};

Expected Error(const QString& name) {
    return {name, {}, {}};
}

Expected Reply(const QString& signature = {}, const QVariant& value = {}) {
    return {{}, signature, value};
}

struct Shot {
    std::string kind; // names the call in a failure
    QDBusMessage call;
    Expected expected;
};

QDBusMessage MethodCall(const QString& service, const QString& path, const QString& interface,
                        const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false);
    return call;
}

QDBusMessage ToDocument(const QString& interface, const QString& method,
                        const QVariantList& arguments = {}) {
    return MethodCall(kDocumentService, kDocumentPath, interface, method, arguments);
}

QDBusMessage ToApplication(const QString& interface, const QString& method,
                           const QVariantList& arguments = {}) {
    return MethodCall(kApplicationService, kApplicationPath, interface, method, arguments);
}

QVariant V(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

// `value` inside `depth` variants.
QVariant Nested(QVariant value, int depth) {
    for (int i = 0; i < depth; ++i) {
        value = V(value);
    }
    return value;
}

std::string Describe(const QDBusMessage& reply) {
    switch (reply.type()) {
    case QDBusMessage::ErrorMessage:
        return "error " + reply.errorName().toStdString() + " (" +
               reply.errorMessage().left(120).toStdString() + ")";
    case QDBusMessage::ReplyMessage:
        return "a reply of signature '" + reply.signature().toStdString() + "'";
    default:
        return "no answer";
    }
}

// Empty when the answer is the one expected; otherwise what is wrong with it.
std::string Mismatch(const QDBusMessage& reply, const Expected& expected) {
    if (!expected.error.isEmpty()) {
        if (reply.type() != QDBusMessage::ErrorMessage || reply.errorName() != expected.error) {
            return "wanted " + expected.error.toStdString() + ", got " + Describe(reply);
        }
        return reply.errorMessage().trimmed().isEmpty() ? "an error without a message"
                                                        : std::string();
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != expected.signature) {
        return "wanted a reply of signature '" + expected.signature.toStdString() + "', got " +
               Describe(reply);
    }
    if (expected.value.isValid()) {
        QVariant got = reply.arguments().value(0);
        if (got.metaType() == QMetaType::fromType<QDBusVariant>()) {
            got = got.value<QDBusVariant>().variant();
        }
        if (got != expected.value) {
            return "wanted the answer " + expected.value.toString().left(80).toStdString() +
                   ", got " + got.toString().left(80).toStdString();
        }
    }
    return {};
}

// The calls of the storm, made in a fixed order from a seed: most are small, every
// kHugeEvery-th carries about 1 MiB (reading one costs the bus library tens of
// milliseconds, so they are few).
class StormMaker {
public:
    // `events` and `conflicts` are what ListEvents and Conflicts answer before the storm.
    StormMaker(QString events, QString conflicts, std::string missingFolder, int descriptor,
               unsigned seed)
        : m_events(std::move(events)), m_conflicts(std::move(conflicts)),
          m_missing(std::move(missingFolder)), m_descriptor(descriptor), m_random(seed),
          m_mib(kMiB, QChar('x')), m_overMib(kMiB + 1, QChar('x')) {
        AddWrongSignatures();
        AddUnknownMembers();
        AddDispatchCalls();
        AddNestedArguments();
        AddTexts();
        AddPropertiesAndReads();
        AddHugeCalls();
    }

    Shot Next() {
        const int n = m_made++;
        if (n % kHugeEvery == kHugeEvery - 1) {
            return m_huge[(n / kHugeEvery) % m_huge.size()](n);
        }
        return m_small[m_nextSmall++ % m_small.size()](n);
    }

    std::size_t Kinds() const { return m_small.size() + m_huge.size(); }

private:
    using Maker = std::function<Shot(int)>;

    // A missing event file: the scheduler reports it, nothing is imported.
    QString MissingPath(int n) const {
        return QString::fromStdString(m_missing) + QStringLiteral("/storm-%1.tvpi").arg(n);
    }
    // A well-formed cancel request that matches no event.
    QVariantList NoSuchEvent(int n) const {
        return {QStringLiteral("Storm %1").arg(n), QStringLiteral("20040315"),
                QStringLiteral("20:15")};
    }
    QVariantList NoSuchEventAsVariants(int n) const {
        QVariantList arguments;
        for (const QVariant& argument : NoSuchEvent(n)) {
            arguments << V(argument);
        }
        return arguments;
    }
    static Maker Kind(std::string kind, std::function<QDBusMessage(int)> call, Expected expected) {
        return [kind = std::move(kind), call = std::move(call),
                expected = std::move(expected)](int n) {
            return Shot{kind, call(n), expected};
        };
    }
    void Add(std::string kind, std::function<QDBusMessage(int)> call, Expected expected) {
        m_small.push_back(Kind(std::move(kind), std::move(call), std::move(expected)));
    }
    void AddHuge(std::string kind, std::function<QDBusMessage(int)> call, Expected expected) {
        m_huge.push_back(Kind(std::move(kind), std::move(call), std::move(expected)));
    }

    // Every method with argument lists of other signatures (and other counts).
    void AddWrongSignatures() {
        QDBusArgument pair;
        pair.beginStructure();
        pair << 1 << QStringLiteral("two");
        pair.endStructure();
        const std::vector<std::pair<QString, QVariantList>> lists = {
            {"", {}},
            {"i", {1}},
            {"s", {QStringLiteral("x")}},
            {"ss", {QStringLiteral("Station 1"), QStringLiteral("20040315")}},
            {"ssss",
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
            {"iii", {20040315, 2015, 1}},
            {"ssi", {QStringLiteral("Station 1"), QStringLiteral("20040315"), 2015}},
            {"ay", {QByteArray("\x00\xff", 2)}},
            {"as", {QStringList{QStringLiteral("a")}}},
            {"a{sv}", {QVariantMap{{QStringLiteral("k"), 1}}}},
            {"bd", {true, 2.5}},
            {"o", {QVariant::fromValue(QDBusObjectPath(kDocumentPath))}},
            {"g", {QVariant::fromValue(QDBusSignature(QStringLiteral("sss")))}},
            {"xt", {qlonglong(-1), qulonglong(ULLONG_MAX)}},
            {"v", {V(QStringLiteral("x"))}},
            {"(is)", {QVariant::fromValue(pair)}},
            {"av", {QVariant::fromValue(QVariantList{V(1)})}},
            {"iavs", {1, QVariant::fromValue(QVariantList{}), QStringLiteral("x")}},
            {"sav", {QStringLiteral("x"), QVariant::fromValue(QVariantList{})}},
            {"asa{sv}s", {QStringList{}, QVariantMap{}, QStringLiteral("x")}},
        };
        struct Method {
            bool application;
            QString interface, method, signature;
        };
        const std::vector<Method> methods = {
            {false, kCancelInterface, "CancelEvent", "sss"},
            {false, kAutomation, "GetIDsOfNames", "s"},
            {false, kAutomation, "Invoke", "iav"},
            {false, kSystem, "Execute", "s"},
            {false, kSchedule, "ListEvents", ""},
            {false, kSchedule, "Conflicts", ""},
            {false, kSchedule, "Journal", ""},
            {false, kSchedule, "RemoveEvent", "sd"},
            {false, kProperties, "Get", "ss"},
            {false, kProperties, "Set", "ssv"},
            {false, kProperties, "GetAll", "s"},
            {false, kIntrospectable, "Introspect", ""},
            {true, kApplication, "Open", "asa{sv}"},
            {true, kApplication, "Activate", "a{sv}"},
            {true, kApplication, "ActivateAction", "sava{sv}"},
            {true, kProperties, "GetAll", "s"},
            {true, kIntrospectable, "Introspect", ""},
        };
        for (const Method& m : methods) {
            for (const auto& [signature, arguments] : lists) {
                if (signature == m.signature) {
                    continue;
                }
                const std::string kind = m.interface.toStdString() + "." + m.method.toStdString() +
                                         " with (" + signature.toStdString() + ")";
                Add(
                    kind,
                    [m, arguments](int) {
                        return m.application ? ToApplication(m.interface, m.method, arguments)
                                             : ToDocument(m.interface, m.method, arguments);
                    },
                    Error(kUnknownMethod));
            }
        }
    }

    void AddUnknownMembers() {
        const QStringList names = {
            "Frobnicate", "cancelevent", "CANCELEVENT", "CancelEvent2",
            "Invoke_",    "execute",     "ListEvent",   QString(255, QChar('M'))};
        for (const QString& interface :
             {kCancelInterface, kAutomation, kSystem, kSchedule, kIntrospectable}) {
            for (const QString& name : names) {
                Add(
                    "unknown member " + interface.toStdString() + "." + name.left(20).toStdString(),
                    [interface, name](int) { return ToDocument(interface, name); },
                    Error(kUnknownMethod));
            }
        }
        for (const QString& name : names) {
            Add(
                "unknown member " + kApplication.toStdString() + "." + name.left(20).toStdString(),
                [name](int) { return ToApplication(kApplication, name, {QVariantMap{}}); },
                Error(kUnknownMethod));
        }
        // Numbered names, never the same twice.
        Add(
            "unknown member with a new name",
            [](int n) { return ToDocument(kAutomation, QStringLiteral("Member%1").arg(n)); },
            Error(kUnknownMethod));
        // An interface the object does not have, and no interface at all.
        Add(
            "unknown interface",
            [](int n) {
                return ToDocument(QStringLiteral("KoraScheduler.Storm%1").arg(n % 7),
                                  QStringLiteral("CancelEvent"),
                                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            },
            Error(kUnknownInterface));
        Add(
            "unknown member without an interface",
            [](int) { return ToDocument(QString(), QStringLiteral("Frobnicate"), {1}); },
            Error(kUnknownMethod));
        Add(
            "CancelEvent without an interface, matching nothing",
            [this](int n) { return ToDocument(QString(), "CancelEvent", NoSuchEvent(n)); },
            Reply("b", false));
        // The application's object has none of the document's interfaces, and the
        // reverse.
        Add(
            "CancelEvent at the application's object",
            [this](int n) {
                return ToApplication(kCancelInterface, "CancelEvent", NoSuchEvent(n));
            },
            Error(kUnknownInterface));
        Add(
            "Open at the document's object",
            [](int) {
                return ToDocument(kApplication, "Open", {QStringList{}, QVariantMap{}});
            },
            Error(kUnknownInterface));
    }

    // Koravia.Automation by dispatch identifier: unknown names and identifiers, wrong
    // argument counts, and requests that match nothing.
    void AddDispatchCalls() {
        for (const QString& name :
             {QString(), QStringLiteral("Frobnicate"), QStringLiteral("CancelEvent "),
              QStringLiteral(" CancelEvent"), QStringLiteral("Cancel Event"),
              QStringLiteral("CancelEvents"), QStringLiteral("\u00c7ancelEvent"),
              QString(63, QChar('a')) + QString::fromUtf8("\xf0\x9f\x98\x80"),
              QString(200, QChar('z'))}) {
            Add(
                "GetIDsOfNames of an unknown name",
                [name](int) { return ToDocument(kAutomation, "GetIDsOfNames", {name}); },
                Error("Koravia.Automation.Error.UnknownName"));
        }
        Add(
            "GetIDsOfNames of CancelEvent in capitals",
            [](int) { return ToDocument(kAutomation, "GetIDsOfNames", {"CANCELEVENT"}); },
            Reply("i", 1));
        for (const int dispid : {0, 2, 9, 14, 19, -1, -2, INT_MIN, INT_MAX, 1 << 20}) {
            Add(
                "Invoke of the unknown dispid " + std::to_string(dispid),
                [this, dispid](int n) {
                    return ToDocument(kAutomation, "Invoke",
                                      {dispid, QVariant::fromValue(NoSuchEventAsVariants(n))});
                },
                Error("Koravia.Automation.Error.MemberNotFound"));
        }
        Add(
            "Invoke of a random unknown dispid",
            [this](int n) {
                int dispid = static_cast<int>(m_random());
                dispid = dispid == 1 ? 2 : dispid;
                return ToDocument(kAutomation, "Invoke",
                                  {dispid, QVariant::fromValue(NoSuchEventAsVariants(n))});
            },
            Error("Koravia.Automation.Error.MemberNotFound"));
        for (const int count : {0, 1, 2, 4, 5, 64, 1000}) {
            Add(
                "Invoke with " + std::to_string(count) + " arguments",
                [count](int) {
                    QVariantList arguments;
                    for (int i = 0; i < count; ++i) {
                        arguments << V(QStringLiteral("Station 1"));
                    }
                    return ToDocument(kAutomation, "Invoke", {1, QVariant::fromValue(arguments)});
                },
                Error("Koravia.Automation.Error.BadParamCount"));
        }
        Add(
            "Invoke matching nothing",
            [this](int n) {
                return ToDocument(kAutomation, "Invoke",
                                  {1, QVariant::fromValue(NoSuchEventAsVariants(n))});
            },
            Reply("v", false));
        Add(
            "CancelEvent matching nothing",
            [this](int n) { return ToDocument(kCancelInterface, "CancelEvent", NoSuchEvent(n)); },
            Reply("b", false));
        // The event's own station and day, at times that are not its start.
        Add(
            "CancelEvent at another time",
            [](int n) {
                return ToDocument(
                    kCancelInterface, "CancelEvent",
                    {QStringLiteral("Station 1"), QStringLiteral("20040315"),
                     QStringLiteral("%1:%2").arg(n % 24).arg(n % 60 == 15 ? 16 : n % 60)});
            },
            Reply("b", false));
        Add(
            "CancelEvent in other letter case",
            [](int) {
                return ToDocument(kCancelInterface, "CancelEvent",
                                  {QStringLiteral("station 1"), QStringLiteral("20040315"),
                                   QStringLiteral("20:15")});
            },
            Reply("b", false));
        Add(
            "CancelEvent with empty and odd texts",
            [](int n) {
                static const QStringList texts = {
                    "",   " ",     "\t",           "99999999", "2004031",
                    "-1", "25:61", "\u00ff\u4e2d", "\x01\x02", "20040315 20:15"};
                return ToDocument(kCancelInterface, "CancelEvent",
                                  {texts[n % texts.size()], texts[(n / 3) % texts.size()],
                                   texts[(n / 7) % texts.size()]});
            },
            Reply("b", false));
    }

    // Invoke(1, ...) with values in its av that are nested or are not texts at all.
    void AddNestedArguments() {
        qDBusRegisterMetaType<QList<QList<int>>>();
        qDBusRegisterMetaType<QList<QList<QList<int>>>>();
        const auto withSecond = [this](int n, const QVariant& second) {
            QVariantList arguments = NoSuchEventAsVariants(n);
            arguments[n % 3] = second;
            return ToDocument(kAutomation, "Invoke", {1, QVariant::fromValue(arguments)});
        };
        // Variants inside variants are unwrapped to the value they hold.
        for (const int depth : {2, 3, 8, 16, 31}) {
            Add(
                "Invoke with a text " + std::to_string(depth) + " variants deep",
                [this, depth](int n) {
                    QVariantList arguments;
                    for (const QVariant& argument : NoSuchEvent(n)) {
                        arguments << Nested(argument, depth);
                    }
                    return ToDocument(kAutomation, "Invoke", {1, QVariant::fromValue(arguments)});
                },
                Reply("v", false));
        }
        QDBusArgument structure;
        structure.beginStructure();
        structure << 1 << QStringLiteral("two") << 3.0;
        structure.endStructure();
        const QVariant arrays = QVariant::fromValue(QList<QList<int>>{{1, 2}, {3}});
        const QVariant deeperArrays =
            QVariant::fromValue(QList<QList<QList<int>>>{{{1}, {2, 3}}, {{4}}});
        QVariantList manyVariants;
        for (int i = 0; i < 256; ++i) {
            manyVariants << Nested(QStringLiteral("deep"), 1 + i % 5);
        }
        const std::vector<std::pair<std::string, QVariant>> values = {
            {"an array of variants", V(QVariantList{V(1), V(QStringLiteral("x"))})},
            {"an empty array", V(QVariantList{})},
            {"an array of 256 nested variants", V(manyVariants)},
            {"variants of arrays of variants",
             Nested(QVariantList{Nested(QVariantList{Nested(QStringLiteral("x"), 4)}, 4)}, 4)},
            {"an array of texts", V(QStringList{"Station 1", "20040315"})},
            {"an array of arrays", V(arrays)},
            {"an array of arrays of arrays", V(deeperArrays)},
            {"a byte array", V(QByteArray("20040315"))},
            {"a dictionary", V(QVariantMap{{"station", V(QStringLiteral("Station 1"))},
                                           {"nested", V(QVariantMap{{"k", V(1)}})}})},
            {"a structure", V(QVariant::fromValue(structure))},
            {"an object path", V(QVariant::fromValue(QDBusObjectPath(kDocumentPath)))},
            {"a signature", V(QVariant::fromValue(QDBusSignature("a{sv}")))},
            {"a file descriptor", V(QVariant::fromValue(QDBusUnixFileDescriptor(m_descriptor)))},
            {"a file descriptor 8 variants deep",
             Nested(QVariant::fromValue(QDBusUnixFileDescriptor(m_descriptor)), 8)},
        };
        for (const auto& [what, value] : values) {
            Add(
                "Invoke with " + what, [withSecond, value](int n) { return withSecond(n, value); },
                Error("Koravia.Automation.Error.TypeMismatch"));
        }
        // Numbers and booleans become texts; none of them names the event.
        const std::vector<std::pair<std::string, QVariant>> numbers = {
            {"NaN", std::numeric_limits<double>::quiet_NaN()},
            {"infinity", std::numeric_limits<double>::infinity()},
            {"minus infinity", -std::numeric_limits<double>::infinity()},
            {"the largest double", std::numeric_limits<double>::max()},
            {"the smallest double", std::numeric_limits<double>::denorm_min()},
            {"minus zero", -0.0},
            {"the smallest int64", QVariant::fromValue(std::numeric_limits<qlonglong>::min())},
            {"the largest uint64", QVariant::fromValue(std::numeric_limits<qulonglong>::max())},
            {"a byte", QVariant::fromValue(static_cast<uchar>(255))},
            {"an int16", QVariant::fromValue(static_cast<short>(-32768))},
            {"a uint16", QVariant::fromValue(static_cast<ushort>(65535))},
            {"a uint32", QVariant::fromValue(4294967295u)},
            {"a boolean", true},
            {"an empty text", QString()},
        };
        for (const auto& [what, value] : numbers) {
            Add(
                "Invoke with " + what,
                [withSecond, value](int n) { return withSecond(n, V(value)); }, Reply("v", false));
        }
    }

    // Execute and Open with texts that are not event files: acknowledged, then ignored or
    // reported.
    void AddTexts() {
        for (const QString& text :
             {QString(), QStringLiteral("["), QStringLiteral("[Open("),
              QStringLiteral("[Open(\"\")]"), QStringLiteral("[open(\"x\")]"),
              QStringLiteral("[Close(\"x\")]"), QStringLiteral("\x01\x02\x7f"),
              QStringLiteral("\u00ff\u4e2d\U0001F600"), QStringLiteral("[Open(\"\")][Open(\"\")]"),
              QString(4096, QChar('['))}) {
            Add(
                "Execute of an odd text",
                [text](int) { return ToDocument(kSystem, "Execute", {text}); }, Reply());
        }
        Add(
            "Execute of a missing file",
            [this](int n) {
                return ToDocument(
                    kSystem, "Execute",
                    {QStringLiteral("[Open(\"") + MissingPath(n) + QStringLiteral("\")]")});
            },
            Reply());
        Add(
            "Execute of a folder",
            [this](int) {
                return ToDocument(kSystem, "Execute",
                                  {QStringLiteral("[Open(\"") + QString::fromStdString(m_missing) +
                                   QStringLiteral("/..\")]")});
            },
            Reply());
        Add(
            "Open of missing files and other URIs",
            [this](int n) {
                return ToApplication(
                    kApplication, "Open",
                    {QStringList{QStringLiteral("file://") + MissingPath(n),
                                 QStringLiteral("file://elsewhere") + MissingPath(n),
                                 QStringLiteral("https://example.org/e.tvpi"),
                                 QStringLiteral("%%%"), QString(), QStringLiteral("file:")},
                     QVariantMap{{"k", V(QVariantList{V(1)})}}});
            },
            Reply());
        Add(
            "Open of nothing",
            [](int) {
                return ToApplication(kApplication, "Open", {QStringList{}, QVariantMap{}});
            },
            Reply());
        Add(
            "Activate with odd platform data",
            [](int) {
                return ToApplication(kApplication, "Activate",
                                     {QVariantMap{{"desktop-startup-id", V(QVariantList{V(1)})},
                                                  {"", Nested(QStringLiteral("x"), 5)}}});
            },
            Reply());
        Add(
            "ActivateAction of an unknown action",
            [](int n) {
                return ToApplication(kApplication, "ActivateAction",
                                     {QStringLiteral("storm-%1").arg(n),
                                      QVariant::fromValue(QVariantList{V(QVariantList{V(1)})}),
                                      QVariantMap{}});
            },
            Reply());
    }

    // org.freedesktop.DBus.Properties and the read-only reads, whose answers are known.
    void AddPropertiesAndReads() {
        Add(
            "ListEvents during the storm", [](int) { return ToDocument(kSchedule, "ListEvents"); },
            Reply("s", m_events));
        Add(
            "Conflicts during the storm", [](int) { return ToDocument(kSchedule, "Conflicts"); },
            Reply("s", m_conflicts));
        Add(
            "Introspect", [](int) { return ToDocument(kIntrospectable, "Introspect"); },
            Reply("s"));
        Add(
            "Get of TrayMode",
            [](int) {
                return ToDocument(kProperties, "Get", {kSchedule, QStringLiteral("TrayMode")});
            },
            Reply("v", false));
        Add(
            "GetAll of the schedule's properties",
            [](int) { return ToDocument(kProperties, "GetAll", {kSchedule}); }, Reply("a{sv}"));
        for (const QString& property : {QStringLiteral("Frobnicate"), QStringLiteral("traymode"),
                                        QString(), QStringLiteral("ListEvents")}) {
            Add(
                "Get of an unknown property",
                [property](int) {
                    return ToDocument(kProperties, "Get", {kSchedule, property});
                },
                Error(kUnknownProperty));
        }
        Add(
            "Get of a property of an unknown interface",
            [](int) {
                return ToDocument(
                    kProperties, "Get",
                    {QStringLiteral("KoraScheduler.Storm"), QStringLiteral("TrayMode")});
            },
            Error(kUnknownInterface));
        Add(
            "GetAll of an unknown interface",
            [](int) {
                return ToDocument(kProperties, "GetAll", {QStringLiteral("KoraScheduler.Storm")});
            },
            Error(kUnknownInterface));
        for (const QVariant& value : {V(true), V(QStringLiteral("yes")), V(Nested(1, 3))}) {
            Add(
                "Set of the read-only TrayMode",
                [value](int) {
                    return ToDocument(kProperties, "Set",
                                      {kSchedule, QStringLiteral("TrayMode"), value});
                },
                Error("org.freedesktop.DBus.Error.PropertyReadOnly"));
        }
        Add(
            "Set of the read-only NextWakeup",
            [](int) {
                return ToDocument(kProperties, "Set",
                                  {kSchedule, QStringLiteral("NextWakeup"), V(qlonglong(1))});
            },
            Error("org.freedesktop.DBus.Error.PropertyReadOnly"));
        Add(
            "Set of an unknown property",
            [](int) {
                return ToDocument(kProperties, "Set",
                                  {kSchedule, QStringLiteral("Frobnicate"), V(1)});
            },
            Error(kUnknownProperty));
        Add(
            "Get at the application's object",
            [](int) {
                return ToApplication(kProperties, "Get",
                                     {kApplication, QStringLiteral("Frobnicate")});
            },
            Error(kUnknownProperty));
    }

    // Texts of about 1 MiB wherever a text goes.
    void AddHugeCalls() {
        const QString date = QStringLiteral("20040315");
        const QString time = QStringLiteral("20:15");
        const QString station = QStringLiteral("Station 1");
        AddHuge(
            "CancelEvent with a station over 1 MiB",
            [this, date, time](int) {
                return ToDocument(kCancelInterface, "CancelEvent", {m_overMib, date, time});
            },
            Error(kInvalidArgs));
        AddHuge(
            "CancelEvent with a date over 1 MiB",
            [this, station, time](int) {
                return ToDocument(kCancelInterface, "CancelEvent", {station, m_overMib, time});
            },
            Error(kInvalidArgs));
        AddHuge(
            "CancelEvent with a time over 1 MiB",
            [this, station, date](int) {
                return ToDocument(kCancelInterface, "CancelEvent", {station, date, m_overMib});
            },
            Error(kInvalidArgs));
        AddHuge(
            "CancelEvent with a station of 1 MiB",
            [this, date, time](int) {
                return ToDocument(kCancelInterface, "CancelEvent", {m_mib, date, time});
            },
            Reply("b", false));
        AddHuge(
            "CancelEvent with a date and a time of 1 MiB",
            [this, station](int) {
                return ToDocument(kCancelInterface, "CancelEvent", {station, m_mib, m_mib});
            },
            Reply("b", false));
        AddHuge(
            "GetIDsOfNames of 1 MiB",
            [this](int) { return ToDocument(kAutomation, "GetIDsOfNames", {m_mib}); },
            Error("Koravia.Automation.Error.UnknownName"));
        AddHuge(
            "Invoke with a station over 1 MiB",
            [this, date, time](int) {
                return ToDocument(
                    kAutomation, "Invoke",
                    {1, QVariant::fromValue(QVariantList{V(m_overMib), V(date), V(time)})});
            },
            Error("Koravia.Automation.Error.Exception"));
        AddHuge(
            "Invoke with a time of 1 MiB",
            [this, station, date](int) {
                return ToDocument(
                    kAutomation, "Invoke",
                    {1, QVariant::fromValue(QVariantList{V(station), V(date), V(m_mib)})});
            },
            Reply("v", false));
        AddHuge(
            "Invoke of an unknown dispid with 1 MiB",
            [this](int) {
                return ToDocument(kAutomation, "Invoke",
                                  {-7, QVariant::fromValue(QVariantList{V(m_mib)})});
            },
            Error("Koravia.Automation.Error.MemberNotFound"));
        AddHuge(
            "Invoke with 100,000 arguments",
            [](int) {
                QVariantList many;
                many.reserve(100000);
                for (int i = 0; i < 100000; ++i) {
                    many << V(i);
                }
                return ToDocument(kAutomation, "Invoke", {1, QVariant::fromValue(many)});
            },
            Error("Koravia.Automation.Error.BadParamCount"));
        AddHuge(
            "Execute of 1 MiB", [this](int) { return ToDocument(kSystem, "Execute", {m_mib}); },
            Reply());
        AddHuge(
            "Execute of an open command with a path of 1 MiB",
            [this](int) {
                return ToDocument(kSystem, "Execute",
                                  {QStringLiteral("[Open(\"") + QString::fromStdString(m_missing) +
                                   QStringLiteral("/") + m_mib + QStringLiteral("\")]")});
            },
            Reply());
        AddHuge(
            "Execute of an open command of 1 MiB without its end",
            [this](int) {
                return ToDocument(kSystem, "Execute", {QStringLiteral("[Open(") + m_mib});
            },
            Reply());
        AddHuge(
            "Open of a file:// URI of 1 MiB",
            [this](int) {
                return ToApplication(
                    kApplication, "Open",
                    {QStringList{QStringLiteral("file://") + QString::fromStdString(m_missing) +
                                 QStringLiteral("/") + m_mib},
                     QVariantMap{}});
            },
            Reply());
        AddHuge(
            "Open of a URI of 1 MiB",
            [this](int) {
                return ToApplication(
                    kApplication, "Open",
                    {QStringList{QStringLiteral("storm:") + m_mib}, QVariantMap{}});
            },
            Reply());
        AddHuge(
            "ActivateAction of 1 MiB",
            [this](int) {
                return ToApplication(
                    kApplication, "ActivateAction",
                    {m_mib, QVariant::fromValue(QVariantList{V(m_mib)}), QVariantMap{}});
            },
            Reply());
        AddHuge(
            "Get of a property named by 1 MiB",
            [this](int) {
                return ToDocument(kProperties, "Get", {kSchedule, m_mib});
            },
            Error(kUnknownProperty));
    }

    QString m_events;
    QString m_conflicts;
    std::string m_missing;
    int m_descriptor;
    std::mt19937 m_random;
    QString m_mib;
    QString m_overMib;
    std::vector<Maker> m_small;
    std::vector<Maker> m_huge;
    int m_made = 0;
    std::size_t m_nextSmall = 0;
};

// A program on its own connection that sends its calls and leaves the bus without reading
// any answer; most answers come when it has gone.
class LeavingClient {
public:
    explicit LeavingClient(const std::string& address) {
        m_ok = sd_bus_new(&m_bus) >= 0 && sd_bus_set_address(m_bus, address.c_str()) >= 0 &&
               sd_bus_set_bus_client(m_bus, 1) >= 0 && sd_bus_start(m_bus) >= 0;
    }
    ~LeavingClient() { sd_bus_close_unref(m_bus); }
    LeavingClient(const LeavingClient&) = delete;
    LeavingClient& operator=(const LeavingClient&) = delete;

    bool ok() const { return m_ok; }
    int sent() const { return m_sent; }

    // Sends a call to the document's object (or the application's); `append` adds the
    // arguments. Without `wantsReply` the call says that it expects no reply.
    template <typename Append>
    void Send(const char* interface, const char* member, Append append, bool wantsReply = true,
              bool application = false) {
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(
            m_bus, &call, application ? "org.koravia.KoraScheduler" : "KoraScheduler.Document",
            application ? "/org/koravia/KoraScheduler" : "/KoraScheduler/Document", interface,
            member);
        if (r >= 0) {
            r = append(call);
        }
        if (r >= 0 && !wantsReply) {
            r = sd_bus_message_set_expect_reply(call, 0);
        }
        std::uint64_t cookie = 0;
        if (r >= 0) {
            r = sd_bus_send(m_bus, call, &cookie);
        }
        sd_bus_message_unref(call);
        Check(r, member);
        m_sent += r >= 0 ? 1 : 0;
    }

    // Leaves once the bus has taken every call: it answers a call of its own only after
    // it has passed on the ones before. (A program that leaves while the bus is still
    // reading a long message loses that message and the rest, in the bus.)
    void Leave() {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        Check(sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetId", &error, nullptr, ""),
              "GetId");
        sd_bus_error_free(&error);
        sd_bus_close(m_bus);
    }

    const std::string& error() const { return m_error; }

private:
    void Check(int result, const char* what) {
        if (result < 0 && m_error.empty()) {
            m_error = std::string(what) + ": " + std::strerror(-result);
        }
        m_ok = m_ok && result >= 0;
    }

    sd_bus* m_bus = nullptr;
    std::string m_error;
    bool m_ok = false;
    int m_sent = 0;
};

struct ProcessFigures {
    long rssKiB = 0;
    long peakKiB = 0; // VmHWM: the most it ever had
    int descriptors = 0;
};

ProcessFigures FiguresOf(pid_t pid) {
    ProcessFigures figures;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            figures.rssKiB = std::stol(line.substr(6));
        } else if (line.rfind("VmHWM:", 0) == 0) {
            figures.peakKiB = std::stol(line.substr(6));
        }
    }
    std::error_code error;
    for (auto it =
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++figures.descriptors;
    }
    return figures;
}

std::set<std::string> FilesUnder(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files.insert(std::filesystem::relative(entry.path(), folder).string());
    }
    return files;
}

class BusStormTest : public test::SchedulerFixture {
protected:
    struct Outcome {
        int calls = 0;
        int wrong = 0;
        // Per kind of call: how many got a wrong answer, and the first of them.
        std::map<std::string, std::pair<int, std::string>> wrongByKind;
    };

    // The events: two long over, three far ahead (two of them overlap), none that the
    // clock will move.
    void WriteStormSchedule() {
        CItemArray items;
        const auto add = [&items](const char* station, const char* title, std::time_t start,
                                  std::time_t end, EventStatus status, std::int32_t sid) {
            auto item = std::make_unique<CItem>();
            item->m_strStation = station;
            item->m_strTitle = title;
            item->m_strDescription = std::string(title) + ", as the guide describes it";
            item->m_dtStart = LocalTime(start);
            item->m_dtEnd = LocalTime(end);
            item->m_nStatus = status;
            item->m_nTransportStreamId = 1101;
            item->m_nServiceId = sid;
            items.push_back(std::move(item));
        };
        add("Station 1", "News", 1079388900, 1079391600, EventStatus::expired, 28106);
        add("Das Erste", "Tagesschau", 1079380800, 1079381700, EventStatus::expired, 28106);
        add("Das Erste", "Tatort", 3800000000, 3800005400, EventStatus::on, 28106);
        add("ZDF", "Krimi", 3800003600, 3800007200, EventStatus::on, 28006);
        add("Arte \xc3\xa9t\xc3\xa9", "Film \xe2\x80\x94 Teil 2", 3900000000, 3900007200,
            EventStatus::on, 28724);
        WriteSchedule(items);
    }

    // Sends the calls `kInFlight` at a time and checks every answer.
    void Pipeline(const std::function<Shot()>& next, int count, Outcome& outcome) {
        std::vector<Shot> shots;
        std::vector<QDBusPendingCall> pending;
        for (int sent = 0; sent < count;) {
            shots.clear();
            pending.clear();
            for (; sent < count && static_cast<int>(shots.size()) < kInFlight; ++sent) {
                shots.push_back(next());
                pending.push_back(m_connection->asyncCall(shots.back().call, 60000));
            }
            for (std::size_t i = 0; i < pending.size(); ++i) {
                pending[i].waitForFinished();
                const std::string wrong = Mismatch(pending[i].reply(), shots[i].expected);
                ++outcome.calls;
                if (!wrong.empty()) {
                    ++outcome.wrong;
                    auto& kind = outcome.wrongByKind[shots[i].kind];
                    if (kind.first++ == 0) {
                        kind.second = wrong;
                    }
                }
            }
        }
    }

    static void ReportWrongAnswers(const Outcome& outcome, const std::string& phase) {
        for (const auto& [kind, wrong] : outcome.wrongByKind) {
            ADD_FAILURE() << kind << " (" << phase << wrong.first << " times): " << wrong.second;
        }
        EXPECT_EQ(outcome.wrong, 0) << phase;
    }

    // Programs that each send their calls and leave at once; the last call of each names
    // a missing file, so that its report shows that the scheduler heard them all.
    int SendAndLeave(int clients, int firstClient) {
        const std::string huge(kMiB + 1, 'y');
        const std::string missing = DataFile("missing");
        int sent = 0;
        for (int c = firstClient; c < firstClient + clients; ++c) {
            LeavingClient client(m_bus->Address());
            EXPECT_TRUE(client.ok()) << "client " << c << " cannot connect";
            const std::string station = "Storm " + std::to_string(c);
            const std::string open = "[Open(\"" + missing + "/left-" + std::to_string(c) + "-";
            for (int k = 0; k < kCallsPerLeavingClient - 1; ++k) {
                const bool wantsReply = k % 4 != 3;
                switch (k % 16) {
                case 0:
                    client.Send(
                        "KoraScheduler.IKoraScheduler", "CancelEvent",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "sss", station.c_str(), "20040315",
                                                         "20:15");
                        },
                        wantsReply);
                    break;
                case 1:
                    client.Send(
                        "KoraScheduler.IKoraScheduler", "CancelEvent",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "sss", c % 5 == 0 ? huge.c_str() : "x",
                                                         "20040315", "20:15");
                        },
                        wantsReply);
                    break;
                case 2:
                    client.Send(
                        "KoraScheduler.IKoraScheduler", "CancelEvent",
                        [&](sd_bus_message* m) { return sd_bus_message_append(m, "i", c); },
                        wantsReply);
                    break;
                case 3:
                    client.Send(
                        "Koravia.Automation", "Invoke",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "iav", -c, 2, "s", "x", "i", 5);
                        },
                        wantsReply);
                    break;
                case 4:
                    client.Send(
                        "Koravia.Automation", "Invoke",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "iav", 1, 3, "v", "v", "s",
                                                         station.c_str(), "as", 2, "a", "b", "d",
                                                         20.25);
                        },
                        wantsReply);
                    break;
                case 5:
                    client.Send(
                        "Koravia.Automation", "Invoke",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "iav", 1, 3, "s", station.c_str(), "s",
                                                         "20040315", "s", "20:15");
                        },
                        wantsReply);
                    break;
                case 6:
                    client.Send(
                        "Koravia.Automation", "GetIDsOfNames",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "s",
                                                         c % 5 == 1 ? huge.c_str() : "Frobnicate");
                        },
                        wantsReply);
                    break;
                case 7:
                    client.Send(
                        "KoraScheduler.System", "Execute",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "s",
                                                         c % 5 == 2 ? huge.c_str() : "[Close]");
                        },
                        wantsReply);
                    break;
                case 8:
                    client.Send(
                        "KoraScheduler.System", "Execute",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(
                                m, "s", (open + std::to_string(k) + ".tvpi\")]").c_str());
                        },
                        wantsReply);
                    break;
                case 9:
                    client.Send(
                        "KoraScheduler.Schedule", "ListEvents", [](sd_bus_message*) { return 0; },
                        wantsReply);
                    break;
                case 10:
                    client.Send(
                        "KoraScheduler.Schedule", "Conflicts",
                        [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "x"); },
                        wantsReply);
                    break;
                case 11:
                    client.Send(
                        "org.freedesktop.DBus.Properties", "Get",
                        [](sd_bus_message* m) {
                            return sd_bus_message_append(m, "ss", "KoraScheduler.Schedule",
                                                         "NextWakeup");
                        },
                        wantsReply);
                    break;
                case 12:
                    client.Send(
                        "org.freedesktop.DBus.Introspectable", "Introspect",
                        [](sd_bus_message*) { return 0; }, wantsReply);
                    break;
                case 13:
                    client.Send(
                        "org.freedesktop.Application", "Open",
                        [&](sd_bus_message* m) {
                            const std::string uri =
                                "file://" + missing + "/open-" + std::to_string(c);
                            return sd_bus_message_append(m, "asa{sv}", 2, uri.c_str(), "storm:x", 1,
                                                         "k", "s", "x");
                        },
                        wantsReply, true);
                    break;
                case 14:
                    client.Send(
                        "org.freedesktop.Application", "ActivateAction",
                        [&](sd_bus_message* m) {
                            return sd_bus_message_append(m, "sava{sv}", "storm", 1, "i", c, 0);
                        },
                        wantsReply, true);
                    break;
                default:
                    client.Send(
                        "Koravia.Automation", "Frobnicate", [](sd_bus_message*) { return 0; },
                        wantsReply);
                    break;
                }
            }
            client.Send("KoraScheduler.System", "Execute", [&](sd_bus_message* m) {
                return sd_bus_message_append(m, "s", (open + "last.tvpi\")]").c_str());
            });
            client.Leave();
            EXPECT_TRUE(client.ok()) << "client " << c << " could not send: " << client.error();
            sent += client.sent();
        }
        return sent;
    }

    // The scheduler's last lines, each cut short.
    std::string OutputTail() const {
        std::istringstream lines(Output());
        std::vector<std::string> tail;
        for (std::string line; std::getline(lines, line);) {
            tail.push_back(line.substr(0, 160));
        }
        std::string text = "the scheduler's last lines:\n";
        for (std::size_t i = tail.size() > 30 ? tail.size() - 30 : 0; i < tail.size(); ++i) {
            text += tail[i] + "\n";
        }
        return text;
    }

    // Waits until the scheduler has reported the last call of each of these clients.
    bool HeardClients(int clients, int firstClient) {
        return WaitFor(
            [&] {
                const std::string output = Output();
                for (int c = firstClient; c < firstClient + clients; ++c) {
                    if (output.find("/left-" + std::to_string(c) + "-last.tvpi: No such file") ==
                        std::string::npos) {
                        return false;
                    }
                }
                return true;
            },
            60);
    }
};

TEST_F(BusStormTest, TenThousandMalformedCallsChangeNothing) {
    StartBus();
    StartRecorder();
    WriteStormSchedule();
    const std::string scheduleBytes = TempFolder::ReadFile(SchedulePath());
    const pid_t pid = StartScheduler();
    ASSERT_TRUE(WaitFor([this] {
        return States() == std::vector<int>{0, 0, 1, 1, 1};
    })) << EventsJson();
    // A tick has run over the loaded schedule: nothing moves from here on.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const std::string before = EventsJson();
    ASSERT_EQ(States(), (std::vector<int>{0, 0, 1, 1, 1})) << before;
    const QString events = QString::fromStdString(before);
    const QString conflicts = Call(kSchedule, "Conflicts").arguments().value(0).toString();
    ASSERT_TRUE(conflicts.contains("Tatort") && conflicts.contains("Krimi"))
        << conflicts.toStdString();
    const std::set<std::string> filesBefore = FilesUnder(DataFile(""));
    ASSERT_TRUE(m_connection->connectionCapabilities() &
                QDBusConnection::UnixFileDescriptorPassing);
    int descriptors[2];
    ASSERT_EQ(pipe(descriptors), 0);

    // A warm-up, so that what the process keeps for itself (its heap, Qt's caches) has
    // grown before the memory is measured.
    StormMaker warmUp(events, conflicts, DataFile("missing"), descriptors[0], 1);
    Outcome warmUpOutcome;
    Pipeline([&warmUp] { return warmUp.Next(); }, kWarmUpCalls, warmUpOutcome);
    SendAndLeave(kWarmUpLeavingClients, 0);
    ASSERT_TRUE(HeardClients(kWarmUpLeavingClients, 0)) << OutputTail();
    const ProcessFigures start = FiguresOf(pid);

    const auto began = std::chrono::steady_clock::now();
    StormMaker maker(events, conflicts, DataFile("missing"), descriptors[0], 20240315);
    Outcome outcome;
    Pipeline([&maker] { return maker.Next(); }, kPipelinedCalls, outcome);
    const int leftCalls = SendAndLeave(kLeavingClients, kWarmUpLeavingClients);
    ASSERT_TRUE(HeardClients(kLeavingClients, kWarmUpLeavingClients)) << OutputTail();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const ProcessFigures end = FiguresOf(pid);
    close(descriptors[0]);
    close(descriptors[1]);

    std::printf("[ figures  ] %d calls (%d pipelined in %zu kinds, %d from %d programs that left) "
                "in %.2f s\n"
                "[ figures  ] scheduler memory (VmRSS): %ld KiB after the warm-up, peak %ld KiB, "
                "%ld KiB after the storm; descriptors %d, then %d\n",
                outcome.calls + leftCalls, outcome.calls, maker.Kinds(), leftCalls, kLeavingClients,
                seconds, start.rssKiB, end.peakKiB, end.rssKiB, start.descriptors, end.descriptors);
    EXPECT_EQ(outcome.calls + leftCalls, 10000);

    ReportWrongAnswers(warmUpOutcome, "warm-up, ");
    ReportWrongAnswers(outcome, "");

    // Alive, unchanged, and back where it was.
    EXPECT_EQ(EventsJson(), before);
#ifndef KORA_SANITIZED_BUILD
    // (AddressSanitizer keeps freed memory in quarantine on purpose; there, LeakSanitizer
    // checks at the scheduler's exit instead.)
    EXPECT_LE(end.rssKiB, start.rssKiB + 8 * 1024) << "memory did not come back";
#endif
    EXPECT_LE(end.descriptors, start.descriptors + 2) << "descriptors did not come back";
    EXPECT_EQ(FilesUnder(DataFile("")), filesBefore);
    EXPECT_TRUE(Calls().empty()) << "the recorder was called";
    // Every report is one line of reasonable length, however long the text it is about: a
    // path of 1 MiB is named by its beginning and its length.
    const std::string output = Output();
    std::istringstream lines(output);
    std::size_t longest = 0;
    for (std::string line; std::getline(lines, line);) {
        longest = std::max(longest, line.size());
    }
    EXPECT_LE(longest, 8192u) << "a report line of " << longest << " bytes";
    EXPECT_NE(output.find("... (" + std::to_string(DataFile("missing").size() + 1 + kMiB) +
                          " bytes): File name too long\n"),
              std::string::npos)
        << OutputTail();

    EXPECT_EQ(StopScheduler(), 0) << OutputTail();
    EXPECT_EQ(TempFolder::ReadFile(SchedulePath()), scheduleBytes) << "the schedule file changed";
    const std::set<std::string> filesAfter = FilesUnder(DataFile(""));
    EXPECT_TRUE(
        std::includes(filesBefore.begin(), filesBefore.end(), filesAfter.begin(), filesAfter.end()))
        << "a new file in the data folder";
}

// The storm that once wedged the scheduler for over ten minutes on a large schedule: every
// kind of malformed call, 200 clients that send and leave at once, and a well-behaved
// program that lists and cancels every 50 ms. Its answers piled up for callers that did not
// read them, until the bus stopped reading the scheduler at all. Now every caller that stays
// is answered, memory stays bounded and SIGTERM ends it at once.
TEST_F(BusStormTest, AStormWithLeaversOnALargeScheduleLeavesEveryoneAnswered) {
    StartBus();
    StartRecorder();
    WriteSchedule(test::LargeSchedule(10000, std::time(nullptr) + 86400));
    const pid_t pid = StartScheduler();
    const std::string before = EventsJson();
    const QString events = QString::fromStdString(before);
    const QString conflicts = Call(kSchedule, "Conflicts").arguments().value(0).toString();
    int descriptors[2];
    ASSERT_EQ(pipe(descriptors), 0);
    test::PatientCaller lister(m_bus->Address(), std::chrono::milliseconds(50));
    StormMaker maker(events, conflicts, DataFile("missing"), descriptors[0], 20240315);
    Outcome outcome;
    std::thread leavers([this] { SendAndLeave(200, 0); });
    Pipeline([&maker] { return maker.Next(); }, kPipelinedCalls, outcome);
    leavers.join();
    EXPECT_TRUE(HeardClients(200, 0)) << OutputTail();
    const auto figures = lister.Stop();
    std::printf(
        "[ storm ] lists %d (longest %.0f ms), cancels %d (longest %.0f ms); peak %ld KiB\n",
        figures.lists, figures.longestListMs, figures.cancels, figures.longestCancelMs,
        test::StatusKiB(pid, "VmHWM:"));
    EXPECT_EQ(figures.failures, 0) << figures.firstFailure;
    EXPECT_GT(figures.lists, 0);
    ReportWrongAnswers(outcome, "");
    EXPECT_EQ(EventsJson(), before);
    ::close(descriptors[0]);
    ::close(descriptors[1]);
    EXPECT_EQ(StopScheduler(), 0) << OutputTail();
}

// One caller that asks for a large listing many times without waiting gets some answers
// and, beyond its share of the waiting answers, LimitsExceeded at once; nothing else. The
// share is not held against it afterwards.
TEST_F(BusStormTest, ACallerAskingForTooManyLargeAnswersAtOnceIsToldToWait) {
    StartBus();
    StartRecorder();
    WriteSchedule(test::LargeSchedule(10000, std::time(nullptr) + 86400));
    StartScheduler();
    const QString events = QString::fromStdString(EventsJson());
    std::vector<QDBusPendingCall> pending;
    for (int i = 0; i < 50; ++i) {
        pending.push_back(m_connection->asyncCall(ToDocument(kSchedule, "ListEvents"), 60000));
    }
    int answered = 0;
    int refused = 0;
    for (QDBusPendingCall& call : pending) {
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        if (reply.type() == QDBusMessage::ReplyMessage &&
            reply.arguments().value(0).toString() == events) {
            ++answered;
        } else if (reply.errorName() ==
                   QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded")) {
            ++refused;
        } else {
            ADD_FAILURE() << reply.errorName().toStdString() << ": "
                          << reply.errorMessage().toStdString();
        }
    }
    EXPECT_GE(answered, 8);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(Call(kSchedule, "ListEvents").arguments().value(0).toString(), events);
    EXPECT_EQ(StopScheduler(), 0) << OutputTail();
}

// Member names and signatures that callers make up are answered and then forgotten: a
// caller that never repeats itself must not make the scheduler keep something for each
// call. 20,000 names of 200 characters, and signatures of up to 16 arguments.
TEST_F(BusStormTest, MadeUpMembersAndSignaturesAreNotKept) {
    StartBus();
    WriteStormSchedule();
    const pid_t pid = StartScheduler();
    const std::string before = EventsJson();
    const QString padding(190, QChar('m'));
    const QStringList interfaces = {kCancelInterface, kAutomation, kSystem, kSchedule};
    int n = 0;
    const auto next = [&]() -> Shot {
        const int k = n++;
        if (k % 4 == 3) {
            // CancelEvent with the arguments that k's bits spell, integers and doubles.
            QVariantList arguments;
            for (int bits = k / 4 + 1; bits > 1; bits >>= 1) {
                arguments << ((bits & 1) != 0 ? QVariant(1) : QVariant(2.5));
            }
            return {"CancelEvent with a made-up signature",
                    ToDocument(kCancelInterface, "CancelEvent", arguments), Error(kUnknownMethod)};
        }
        const QString member = QStringLiteral("M%1").arg(k) + padding;
        if (k % 4 == 2) {
            return {"a made-up member of the application",
                    ToApplication(kApplication, member, {QVariantMap{}}), Error(kUnknownMethod)};
        }
        return {"a made-up member", ToDocument(interfaces[k % interfaces.size()], member),
                Error(kUnknownMethod)};
    };

    Outcome warmUp;
    Pipeline(next, 2000, warmUp);
    const ProcessFigures start = FiguresOf(pid);
    Outcome outcome;
    Pipeline(next, 20000, outcome);
    const ProcessFigures end = FiguresOf(pid);
    std::printf("[ figures  ] made-up members and signatures: VmRSS %ld KiB after 2,000 calls, "
                "%ld KiB after 20,000 more\n",
                start.rssKiB, end.rssKiB);
    ReportWrongAnswers(outcome, "");
#ifndef KORA_SANITIZED_BUILD
    EXPECT_LE(end.rssKiB, start.rssKiB + 4 * 1024) << "the scheduler keeps what callers made up";
#endif
    EXPECT_EQ(EventsJson(), before);
    EXPECT_EQ(StopScheduler(), 0) << OutputTail();
}

} // namespace
} // namespace kora

#include "recorder/DBusRecorderBus.h"

#include "recorder/RecorderBusNames.h"
#include "recorder/RecorderError.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace kora {

DBusRecorderBus::DBusRecorderBus(const QDBusConnection& connection, int callTimeoutMs)
    : m_connection(connection), m_callTimeoutMs(callTimeoutMs) {}

namespace {

// One call to the bus itself. Plain messages rather than the connection's interface
// object, which belongs to another thread: the client may run on a worker thread.
QDBusMessage AskBus(const QDBusConnection& connection, const char* method,
                    const QVariantList& arguments, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
    call.setArguments(arguments);
    return connection.call(call, QDBus::Block, timeoutMs);
}

bool IsReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1;
}

} // namespace

std::string DBusRecorderBus::RecorderOwner() {
    const QDBusMessage reply =
        AskBus(m_connection, "GetNameOwner", {QString::fromLatin1(RecorderBusNames::kService)},
               m_callTimeoutMs);
    return IsReply(reply) ? reply.arguments().constFirst().toString().toStdString() : std::string();
}

bool DBusRecorderBus::RecorderActivatable() {
    const QDBusMessage reply = AskBus(m_connection, "ListActivatableNames", {}, m_callTimeoutMs);
    return IsReply(reply) && reply.arguments().constFirst().toStringList().contains(
                                 QString::fromLatin1(RecorderBusNames::kService));
}

std::string DBusRecorderBus::LaunchRecorder() {
    // The bus answers when the started program owns the name, or when starting failed.
    const QDBusMessage reply =
        AskBus(m_connection, "StartServiceByName",
               {QString::fromLatin1(RecorderBusNames::kService), 0u}, m_callTimeoutMs);
    return IsReply(reply) ? RecorderOwner() : std::string();
}

RecorderValue DBusRecorderBus::Invoke(const std::string& owner, std::int32_t dispid,
                                      const std::vector<std::int32_t>& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromStdString(owner), RecorderBusNames::kPath,
                                       RecorderBusNames::kInterface, RecorderBusNames::kInvoke);
    QVariantList values;
    for (const std::int32_t argument : arguments) {
        values << QVariant::fromValue(argument);
    }
    call << dispid << QVariant::fromValue(values);
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, m_callTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // The recorder's own message where it gave one; for failures of the bus itself
        // (no answer, gone) the bus's text.
        const QString text =
            reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        throw RecorderError(text.toStdString(), reply.errorName().toStdString());
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        throw RecorderError("Type mismatch.", "DISP_E_TYPEMISMATCH");
    }
    return ValueOf(reply.arguments().constFirst());
}

RecorderValue DBusRecorderBus::ValueOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        return ValueOf(value.value<QDBusVariant>().variant());
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return RecorderValue::Boolean(value.toBool());
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return RecorderValue::Integer(value.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        return number <= static_cast<qulonglong>(INT64_MAX)
                   ? RecorderValue::Integer(static_cast<std::int64_t>(number))
                   : RecorderValue::Real(static_cast<double>(number));
    }
    case QMetaType::Double:
        return RecorderValue::Real(value.toDouble());
    case QMetaType::QString:
        return RecorderValue::Text(value.toString().toStdString());
    default:
        return RecorderValue::Other(value.typeName() != nullptr ? value.typeName() : "unknown");
    }
}

} // namespace kora

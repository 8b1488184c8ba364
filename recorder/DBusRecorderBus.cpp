#include "recorder/DBusRecorderBus.h"

#include "recorder/RecorderBusNames.h"
#include "recorder/RecorderError.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace kora {

DBusRecorderBus::DBusRecorderBus(const QDBusConnection& connection, int callTimeoutMs)
    : m_connection(connection), m_callTimeoutMs(callTimeoutMs) {}

std::string DBusRecorderBus::RecorderOwner() {
    QDBusConnectionInterface* bus = m_connection.interface();
    if (bus == nullptr) {
        return {};
    }
    const QDBusReply<QString> owner = bus->serviceOwner(RecorderBusNames::kService);
    return owner.isValid() ? owner.value().toStdString() : std::string();
}

bool DBusRecorderBus::RecorderActivatable() {
    QDBusConnectionInterface* bus = m_connection.interface();
    if (bus == nullptr) {
        return false;
    }
    const QDBusReply<QStringList> names = bus->activatableServiceNames();
    return names.isValid() && names.value().contains(RecorderBusNames::kService);
}

std::string DBusRecorderBus::LaunchRecorder() {
    QDBusConnectionInterface* bus = m_connection.interface();
    if (bus == nullptr) {
        return {};
    }
    const QDBusReply<void> started = bus->startService(RecorderBusNames::kService);
    return started.isValid() ? RecorderOwner() : std::string();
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

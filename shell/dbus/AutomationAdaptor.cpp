/*
 * Exposes a dispatch-style pair of bus methods. GetIDsOfNames maps a member name to its dispatch
 * identifier through DispatchNames. Invoke accepts only CancelEvent: it checks the argument count,
 * converts each argument to text and checks its length, then passes the texts to the engine's
 * CancelEvent. Every failure goes back as a bus error named kErrorPrefix plus a kind, and after
 * sendErrorReply Qt does not send the slot's return value.
 */
#include "shell/dbus/AutomationAdaptor.h"

#include "recorder/DBusRecorderBus.h"
#include "recorder/RecorderError.h"
#include "recorder/VariantChange.h"
#include "shell/automation/DispatchNames.h"
#include "shell/dbus/BusArguments.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"

#include <string>
#include <vector>

#include <QDBusMessage>

namespace kora {

AutomationAdaptor::AutomationAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {}

void AutomationAdaptor::Fail(const char* error, const QString& text) {
    // The error name is the prefix followed by the kind, e.g. "UnknownName".
    Call().sendErrorReply(QString::fromLatin1(kErrorPrefix) + QString::fromLatin1(error), text);
}

int AutomationAdaptor::GetIDsOfNames(const QString& name) {
    m_service.NoteCaller(Call().message().service());
    // The name is cut to 64 characters for both the lookup and the error text, so a long name
    // cannot grow the reply.
    const std::string bytes = name.left(64).toStdString();
    if (const auto dispid = DispatchNames::DispidOf(bytes)) {
        return *dispid;
    }
    // The -1 returned after this is not sent, because the error reply has taken the call's place.
    Fail("UnknownName", QStringLiteral("Unknown name: ") + name.left(64));
    return -1;
}

QDBusVariant AutomationAdaptor::Invoke(int dispid, const QVariantList& arguments) {
    m_service.NoteCaller(Call().message().service());
    if (dispid != DispatchNames::kCancelEvent) {
        Fail("MemberNotFound",
             QStringLiteral("No member with the dispatch identifier %1.").arg(dispid));
        return {};
    }
    // The count is checked before `texts` is built and its first three elements are read below.
    if (arguments.size() != DispatchNames::kCancelEventArguments) {
        Fail("BadParamCount", QStringLiteral("CancelEvent takes %1 arguments, not %2.")
                                  .arg(DispatchNames::kCancelEventArguments)
                                  .arg(arguments.size()));
        return {};
    }
    std::vector<std::string> texts;
    for (int i = 0; i < arguments.size(); ++i) {
        const char* name = DispatchNames::CancelEventArgumentName(i);
        // A RecorderError from reading or converting an argument becomes TypeMismatch, naming the
        // argument from 1.
        try {
            const std::string text = VariantChange::ToText(DBusRecorderBus::ValueOf(arguments[i]));
            // A text longer than kMaxTextBytes is refused before it reaches the engine.
            if (text.size() > BusArguments::kMaxTextBytes) {
                Fail("Exception", QStringLiteral("Argument %1 (%2) is longer than any event "
                                                 "file's value.")
                                      .arg(i + 1)
                                      .arg(QLatin1String(name)));
                return {};
            }
            texts.push_back(text);
        } catch (const RecorderError& error) {
            Fail("TypeMismatch", QStringLiteral("Argument %1 (%2) cannot be changed to a text: %3")
                                     .arg(i + 1)
                                     .arg(QLatin1String(name))
                                     .arg(QString::fromStdString(error.what())));
            return {};
        }
    }
    // Any std::exception from the engine becomes an "Exception" error with its message. A
    // successful result is returned wrapped as a variant.
    try {
        return QDBusVariant(m_service.Engine().CancelEvent(texts[0], texts[1], texts[2]));
    } catch (const std::exception& error) {
        Fail("Exception", QString::fromStdString(error.what()));
        return {};
    }
}

} // namespace kora

/*
 * Sends the --list and --cancel requests to a scheduler that is already running on the session
 * bus, and reports the result on the given streams. Both commands go through Ask, which connects,
 * calls one method on the scheduler's document object without starting a scheduler, and turns each
 * failure into a prefixed message on err. List either passes the reply's JSON text on unchanged or
 * rebuilds each event with EventOf and prints it as a numbered line. Cancel reports whether the
 * scheduler matched an event. Each command returns 0 on success and 1 after a message.
 */
#include "shell/ClientCommands.h"

#include "core/CItem.h"
#include "shell/ConsoleText.h"
#include "shell/ScheduleDump.h"
#include "shell/SessionBus.h"
#include "shell/launch/SchedulerBusNames.h"

#include <ostream>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

// Every error line gets the program prefix and goes through Printable, so bus error texts or the
// user's own words cannot put control characters on the terminal.
void Say(std::ostream& err, const std::string& text) {
    err << ConsoleText::kPrefix << ConsoleText::Printable(text) << "\n";
}

// The call's reply, or nothing after saying why.
std::optional<QDBusMessage> Ask(const QString& interface, const QString& method,
                                const QVariantList& arguments, std::ostream& err) {
    // Filled in by Connect with what could not be reached, and used only when the connection
    // fails.
    QString why;
    const auto bus = SessionBus::Connect(why);
    if (!bus) {
        Say(err, "cannot reach " + why.toStdString());
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(SchedulerBusNames::kDocumentService),
        QString::fromLatin1(SchedulerBusNames::kDocumentPath), interface, method);
    call.setArguments(arguments);
    call.setAutoStartService(false); // never an automation start with an empty schedule
    const QDBusMessage reply = bus->call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // With auto-start off, both names mean that no process owns the scheduler's name, so the
        // user gets a plain sentence instead of the raw bus error.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            Say(err, "no scheduler is running on the session bus");
        } else {
            Say(err, "the scheduler answered: " + reply.errorMessage().toStdString());
        }
        return std::nullopt;
    }
    // Both methods answer with exactly one value: JSON text for ListEvents and a boolean for
    // CancelEvent. Any other count is refused here, so callers read constFirst without checking
    // it.
    if (reply.arguments().size() != 1) {
        Say(err, "the scheduler's answer cannot be read");
        return std::nullopt;
    }
    return reply;
}

// Reads the {"status":N,"dt":D} object that EventJson::DateTime writes; a missing key reads as 0,
// so an absent object gives dt 0 with status 0.
COleDateTime DateTimeOf(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    return COleDateTime(
        object.value(QLatin1String("dt")).toDouble(),
        static_cast<COleDateTime::DateTimeStatus>(object.value(QLatin1String("status")).toInt()));
}

// The reverse of EventJson::Event with its status: each field comes from the key of the same name,
// and a missing key gives an empty string or 0.
CItem EventOf(const QJsonObject& object) {
    CItem item;
    item.m_strStation = object.value(QLatin1String("station")).toString().toStdString();
    item.m_strTitle = object.value(QLatin1String("title")).toString().toStdString();
    item.m_strDescription = object.value(QLatin1String("description")).toString().toStdString();
    item.m_dtStart = DateTimeOf(object.value(QLatin1String("start")));
    item.m_dtEnd = DateTimeOf(object.value(QLatin1String("end")));
    item.m_nTransportStreamId = object.value(QLatin1String("transportStreamId")).toInt();
    item.m_nServiceId = object.value(QLatin1String("serviceId")).toInt();
    item.m_nStatus = static_cast<EventStatus>(object.value(QLatin1String("status")).toInt());
    return item;
}

// Flushing first makes a failed write show in the stream state before the exit status is chosen.
int Written(std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        Say(err, "cannot write to standard output");
        return 1;
    }
    return 0;
}

} // namespace

int ClientCommands::List(bool json, std::ostream& out, std::ostream& err) {
    const auto reply = Ask(QString::fromLatin1(SchedulerBusNames::kScheduleInterface),
                           QStringLiteral("ListEvents"), {}, err);
    if (!reply) {
        return 1;
    }
    const QString text = reply->arguments().constFirst().toString();
    // With --json the scheduler's text is written unchanged, without being parsed.
    if (json) {
        out << text.toStdString() << "\n";
        return Written(out, err);
    }
    // Text that is no JSON object, or one without "events", gives an empty array, so nothing is
    // printed and the exit status depends only on the write.
    const QJsonArray events =
        QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("events")).toArray();
    // The pre-increment numbers the first event 1.
    std::size_t number = 0;
    for (const QJsonValue& event : events) {
        out << ScheduleDump::Line(++number, EventOf(event.toObject())) << "\n";
    }
    return Written(out, err);
}

int ClientCommands::Cancel(const std::vector<std::string>& arguments, std::ostream& out,
                           std::ostream& err) {
    // Each word becomes its own string argument, in the order given: STATION, DATE, TIME.
    QVariantList texts;
    for (const std::string& argument : arguments) {
        texts << QString::fromStdString(argument);
    }
    const auto reply = Ask(QString::fromLatin1(SchedulerBusNames::kCancelInterface),
                           QStringLiteral("CancelEvent"), texts, err);
    if (!reply) {
        return 1;
    }
    // false means the scheduler found no event of that station starting at that date and time; the
    // message repeats the three words that the parser requires for --cancel.
    if (!reply->arguments().constFirst().toBool()) {
        Say(err, "no event of \"" + arguments[0] + "\" starts at " + arguments[1] + " " +
                     arguments[2] + " in the schedule");
        return 1;
    }
    (void)out;
    return 0;
}

} // namespace kora

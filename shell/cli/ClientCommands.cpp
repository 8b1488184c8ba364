#include "shell/cli/ClientCommands.h"

#include "core/CItem.h"
#include "shell/cli/ConsoleText.h"
#include "shell/cli/ScheduleDump.h"
#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"

#include <cerrno>
#include <ostream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

void Say(std::ostream& err, const std::string& text) {
    err << ConsoleText::kPrefix << ConsoleText::Printable(text) << "\n";
}

// One call to the running scheduler, never starting one. The reply, or nothing after
// saying why.
sd_bus_message* Ask(SdBus& bus, const char* interface, const char* method,
                    const std::vector<std::string>& texts, std::ostream& err) {
    if (bus.get() == nullptr) {
        Say(err, "cannot reach the D-Bus session bus");
        return nullptr;
    }
    sd_bus_message* call = nullptr;
    int result = SdBus::NewCall(bus.get(), SchedulerBusNames::kDocumentService,
                                SchedulerBusNames::kDocumentPath, interface, method, &call);
    for (const std::string& text : texts) {
        if (result >= 0) {
            result = sd_bus_message_append(call, "s", text.c_str());
        }
    }
    if (result < 0) {
        sd_bus_message_unref(call);
        Say(err, result == -EINVAL ? "the texts must be UTF-8" : "cannot make the call");
        return nullptr;
    }
    SdBusError error;
    sd_bus_message* reply = nullptr;
    result = sd_bus_call(bus.get(), call, 0, error.get(), &reply);
    sd_bus_message_unref(call);
    if (result < 0) {
        Say(err, error.NoOwner() ? "no scheduler is running on the session bus"
                                 : "the scheduler answered: " + error.Text(result));
        return nullptr;
    }
    return reply;
}

// A call whose answer is yes or no: 0 for yes; for no, `no` is said and 1 returned.
int AskYesNo(const char* interface, const char* method, const std::vector<std::string>& texts,
             std::ostream& err, const std::string& no) {
    SdBus bus;
    sd_bus_message* reply = Ask(bus, interface, method, texts, err);
    if (reply == nullptr) {
        return 1;
    }
    int yes = 0;
    const int result = sd_bus_message_read(reply, "b", &yes);
    sd_bus_message_unref(reply);
    if (result < 0) {
        Say(err, "the scheduler's answer cannot be read");
        return 1;
    }
    if (yes == 0) {
        Say(err, no);
        return 1;
    }
    return 0;
}

COleDateTime DateTimeOf(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    return COleDateTime(
        object.value(QLatin1String("dt")).toDouble(),
        static_cast<COleDateTime::DateTimeStatus>(object.value(QLatin1String("status")).toInt()));
}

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

} // namespace

int ClientCommands::NextWakeup(std::ostream& out, std::ostream& err) {
    SdBus bus;
    sd_bus_message* reply = Ask(bus, "org.freedesktop.DBus.Properties", "Get",
                                {SchedulerBusNames::kScheduleInterface, "NextWakeup"}, err);
    if (reply == nullptr) {
        return 1;
    }
    std::int64_t next = 0;
    const int result = sd_bus_message_read(reply, "v", "x", &next);
    sd_bus_message_unref(reply);
    if (result < 0) {
        Say(err, "the scheduler's answer cannot be read");
        return 1;
    }
    out << next << "\n";
    return ConsoleText::Finish(out, err);
}

int ClientCommands::List(bool json, std::ostream& out, std::ostream& err) {
    SdBus bus;
    sd_bus_message* reply = Ask(bus, SchedulerBusNames::kScheduleInterface, "ListEvents", {}, err);
    if (reply == nullptr) {
        return 1;
    }
    const char* read = nullptr;
    const int result = sd_bus_message_read(reply, "s", &read);
    const std::string text = result >= 0 && read != nullptr ? read : "";
    sd_bus_message_unref(reply);
    if (result < 0) {
        Say(err, "the scheduler's answer cannot be read");
        return 1;
    }
    if (json) {
        out << text << "\n";
        return ConsoleText::Finish(out, err);
    }
    const QJsonArray events = QJsonDocument::fromJson(QByteArray::fromStdString(text))
                                  .object()
                                  .value(QLatin1String("events"))
                                  .toArray();
    std::size_t number = 0;
    for (const QJsonValue& event : events) {
        out << ScheduleDump::Line(++number, EventOf(event.toObject())) << "\n";
    }
    return ConsoleText::Finish(out, err);
}

int ClientCommands::Cancel(const std::vector<std::string>& arguments, std::ostream& out,
                           std::ostream& err) {
    (void)out;
    return AskYesNo(SchedulerBusNames::kCancelInterface, "CancelEvent", arguments, err,
                    "no event of \"" + arguments[0] + "\" starts at " + arguments[1] + " " +
                        arguments[2] + " in the schedule");
}

int ClientCommands::Add(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err) {
    std::vector<std::string> values = arguments;
    values.resize(8); // no description: an empty one
    std::string no = "an event of \"";
    no += values[0];
    no += "\" starting at ";
    no += values[1];
    no += ' ';
    no += values[2];
    no += " is in the schedule already";
    (void)out;
    return AskYesNo(SchedulerBusNames::kScheduleInterface, "AddEvent", values, err, no);
}

} // namespace kora

/*
 * Carries out the command-line modes that talk, through sd-bus, to a scheduler already running on
 * the session bus: next wakeup, list, cancel and add. Ask builds and sends every call and reports
 * any failure on the error stream. Answer turns a yes-or-no reply into an exit status. Listing,
 * EventsOf and EventOf turn ListEvents' JSON into CItem values that ScheduleDump::Line prints.
 * Without guide time, Cancel first finds the event in that listing, so the start it sends back is
 * the scheduler's own value; malformed --cancel arguments exit with 2, and failed or refused calls
 * with 1.
 */
#include "shell/cli/ClientCommands.h"

#include "core/CItem.h"
#include "core/SYSTEMTIME.h"
#include "shell/cli/ConsoleText.h"
#include "shell/cli/ScheduleDump.h"
#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>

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
                    const std::vector<std::string>& texts, std::ostream& err,
                    const std::function<int(sd_bus_message*)>& more = {}) {
    // A null handle from SdBus means there is no bus to call, so no call is tried.
    if (bus.get() == nullptr) {
        Say(err, "cannot reach the D-Bus session bus");
        return nullptr;
    }
    sd_bus_message* call = nullptr;
    int result = SdBus::NewCall(bus.get(), SchedulerBusNames::kDocumentService,
                                SchedulerBusNames::kDocumentPath, interface, method, &call);
    // Each text becomes one string argument; after the first failure the rest are skipped and that
    // error code is kept.
    for (const std::string& text : texts) {
        if (result >= 0) {
            result = sd_bus_message_append(call, "s", text.c_str());
        }
    }
    if (result >= 0 && more) {
        result = more(call);
    }
    if (result < 0) {
        sd_bus_message_unref(call);
        // -EINVAL is reported as a UTF-8 problem, since that is the error sd-bus gives for an
        // invalid string.
        Say(err, result == -EINVAL ? "the texts must be UTF-8" : "cannot make the call");
        return nullptr;
    }
    SdBusError error;
    sd_bus_message* reply = nullptr;
    // A timeout of 0 selects sd-bus's default timeout. The reply belongs to the caller, who must
    // unref it.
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
// The answer of a call whose answer is yes or no: 0 for yes; for no, `no` is said and 1
// returned.
int Answer(sd_bus_message* reply, std::ostream& err, const std::string& no) {
    if (reply == nullptr) {
        return 1;
    }
    int yes = 0;
    // The reply holds a single boolean, which sd-bus reads into an int for type b.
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

int AskYesNo(const char* interface, const char* method, const std::vector<std::string>& texts,
             std::ostream& err, const std::string& no) {
    SdBus bus;
    return Answer(Ask(bus, interface, method, texts, err), err, no);
}

COleDateTime DateTimeOf(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    // Each date travels as an object holding the day count in dt and the status number in status;
    // a missing field reads as 0.
    return COleDateTime(
        object.value(QLatin1String("dt")).toDouble(),
        static_cast<COleDateTime::DateTimeStatus>(object.value(QLatin1String("status")).toInt()));
}

// A field missing from the JSON leaves an empty string or 0 in the event.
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

// ListEvents' answer; false after saying why there is none.
bool Listing(SdBus& bus, std::ostream& err, std::string& text) {
    sd_bus_message* reply = Ask(bus, SchedulerBusNames::kScheduleInterface, "ListEvents", {}, err);
    if (reply == nullptr) {
        return false;
    }
    const char* read = nullptr;
    const int result = sd_bus_message_read(reply, "s", &read);
    // The string points into the reply, so it is copied before the reply is freed.
    text = result >= 0 && read != nullptr ? read : "";
    sd_bus_message_unref(reply);
    if (result < 0) {
        Say(err, "the scheduler's answer cannot be read");
        return false;
    }
    return true;
}

QJsonArray EventsOf(const std::string& listing) {
    // Text that is not a JSON object with an events array gives an empty array, and so no lines.
    return QJsonDocument::fromJson(QByteArray::fromStdString(listing))
        .object()
        .value(QLatin1String("events"))
        .toArray();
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
    // Properties.Get answers with a variant, whose content is read as a 64-bit integer.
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
    std::string text;
    if (!Listing(bus, err, text)) {
        return 1;
    }
    if (json) {
        // With --json the scheduler's JSON is passed through unchanged.
        out << text << "\n";
        return ConsoleText::Finish(out, err);
    }
    std::size_t number = 0;
    for (const QJsonValue& value : EventsOf(text)) {
        const QJsonObject event = value.toObject();
        out << ScheduleDump::Line(++number, EventOf(event));
        // What became of its recording, once known.
        if (const QString outcome = event.value(QLatin1String("outcome")).toString();
            !outcome.isEmpty()) {
            const QString reason = event.value(QLatin1String("reason")).toString();
            out << " | " << ConsoleText::Printable(outcome.toStdString());
            if (!reason.isEmpty()) {
                out << ": " << ConsoleText::Printable(reason.toStdString());
            }
        }
        out << "\n";
    }
    return ConsoleText::Finish(out, err);
}

namespace {

// A date as YYYYMMDD or YYYY-MM-DD, the way an event file or --list writes it: the eight
// digits, or nothing.
std::optional<std::string> DateDigits(const std::string& text) {
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!(c == '-' && (i == 4 || i == 7) && text.size() == 10)) {
            return std::nullopt;
        }
    }
    // The digit count must be exactly 8, which also rejects an all-digit text of ten characters.
    return digits.size() == 8 ? std::optional<std::string>(digits) : std::nullopt;
}

// A time as HH:MM, or HH:MM:SS as --list writes it; the seconds, if any, must be 00 for an
// addition (events start at whole minutes).
struct TimeText {
    std::string minute; // HH:MM
    int second = -1;    // -1: none given
};

std::optional<TimeText> TimeOf(const std::string& text) {
    const auto digits = [&text](std::size_t at) {
        return text.size() >= at + 2 && text[at] >= '0' && text[at] <= '9' && text[at + 1] >= '0' &&
               text[at + 1] <= '9';
    };
    // Only the shape is checked: five characters as HH:MM or eight as HH:MM:SS, with a digit in
    // every digit place.
    if ((text.size() != 5 && text.size() != 8) || !digits(0) || text[2] != ':' || !digits(3) ||
        (text.size() == 8 && (text[5] != ':' || !digits(6)))) {
        return std::nullopt;
    }
    TimeText time{text.substr(0, 5)};
    if (text.size() == 8) {
        // 12:30:45 gives minute 12:30 and second 45.
        time.second = (text[6] - '0') * 10 + (text[7] - '0');
    }
    return time;
}

// "YYYYMMDD HH:MM" and the seconds of a listed start, as --list shows it.
std::optional<std::pair<std::string, int>> ListedMinute(const COleDateTime& start) {
    SYSTEMTIME parts;
    if (!start.GetAsSystemTime(parts)) {
        return std::nullopt;
    }
    char text[32];
    // Formatted to match the date digits and HH:MM that Cancel joins into its wanted key.
    std::snprintf(text, sizeof text, "%04u%02u%02u %02u:%02u", parts.wYear, parts.wMonth,
                  parts.wDay, parts.wHour, parts.wMinute);
    return std::make_pair(std::string(text), static_cast<int>(parts.wSecond));
}

int CancelGuideTime(const std::vector<std::string>& arguments, std::ostream& err) {
    // With guide time, the station, date and time go to CancelEvent as given, and the scheduler
    // matches them itself.
    return AskYesNo(SchedulerBusNames::kCancelInterface, "CancelEvent", arguments, err,
                    "no event of \"" + arguments[0] + "\" starts at " + arguments[1] + " " +
                        arguments[2] + " (programme-guide time) in the schedule");
}

} // namespace

int ClientCommands::Cancel(const std::vector<std::string>& arguments, bool guideTime,
                           std::ostream& out, std::ostream& err) {
    (void)out;
    if (guideTime) {
        return CancelGuideTime(arguments, err);
    }
    // At least three arguments are required: station, date and time.
    const std::string& station = arguments[0];
    const auto date = DateDigits(arguments[1]);
    const auto time = TimeOf(arguments[2]);
    if (!date || !time) {
        Say(err, "--cancel takes the date as YYYYMMDD and the time as HH:MM, as --list shows "
                 "them, not '" +
                     arguments[1] + " " + arguments[2] + "'");
        // Malformed arguments exit with 2, which sets them apart from the 1 of a failed call.
        return 2;
    }
    // The event whose start --list shows at that minute: the listing's own start then
    // names it exactly, whatever the programme-guide settings were when it came.
    SdBus bus;
    std::string text;
    if (!Listing(bus, err, text)) {
        return 1;
    }
    // The key has the form YYYYMMDD HH:MM, like ListedMinute's. When seconds are given they must
    // equal the listed ones; when none are given, any seconds match.
    const std::string wanted = *date + " " + time->minute;
    std::optional<COleDateTime> start;
    for (const QJsonValue& value : EventsOf(text)) {
        const CItem event = EventOf(value.toObject());
        const auto listed = ListedMinute(event.m_dtStart);
        if (event.m_strStation == station && listed && listed->first == wanted &&
            (time->second < 0 || time->second == listed->second)) {
            start = event.m_dtStart;
            // The first listed event of the station at that minute is taken.
            break;
        }
    }
    const std::string no = "no event of \"" + station + "\" starts at " + arguments[1] + " " +
                           arguments[2] +
                           " in the schedule (times as --list shows them; --guide-time takes "
                           "an event file's)";
    if (!start) {
        Say(err, no);
        return 1;
    }
    sd_bus_message* reply =
        Ask(bus, SchedulerBusNames::kScheduleInterface, "RemoveEvent", {}, err,
            [&station, &start](sd_bus_message* call) {
                // RemoveEvent takes the station and the start's raw day count, as a string and a
                // double.
                return sd_bus_message_append(call, "sd", station.c_str(), start->m_dt);
            });
    // Answer frees the reply, and a no from the scheduler is reported with the same sentence as a
    // missed match.
    return Answer(reply, err, no);
}

int ClientCommands::Add(const std::vector<std::string>& arguments, bool guideTime,
                        std::ostream& out, std::ostream& err) {
    std::vector<std::string> values = arguments;
    // Missing trailing arguments become empty strings, and any arguments beyond eight are dropped.
    values.resize(8); // no description: an empty one
    if (guideTime) {
        std::string no = "an event of \"";
        no += values[0];
        no += "\" starting at ";
        no += values[1];
        no += ' ';
        no += values[2];
        no += " (programme-guide time) is in the schedule already";
        (void)out;
        return AskYesNo(SchedulerBusNames::kScheduleInterface, "AddEvent", values, err, no);
    }
    // The dates and times as --list writes them are taken too (2026-12-18, 20:15:00).
    for (const std::size_t i : {std::size_t{1}, std::size_t{3}}) {
        if (const auto date = DateDigits(values[i])) {
            values[i] = *date;
        }
    }
    for (const std::size_t i : {std::size_t{2}, std::size_t{4}}) {
        // Times at indices 2 and 4 lose their seconds only when the seconds are 00 or absent;
        // 20:15:30 is sent unchanged.
        if (const auto time = TimeOf(values[i]); time && time->second <= 0) {
            values[i] = time->minute;
        }
    }
    SdBus bus;
    sd_bus_message* reply =
        Ask(bus, SchedulerBusNames::kScheduleInterface, "AddLocalEvent", values, err);
    if (reply == nullptr) {
        return 1;
    }
    const char* outcome = nullptr;
    const char* message = nullptr;
    // AddLocalEvent answers with an outcome word and a message.
    const int result = sd_bus_message_read(reply, "ss", &outcome, &message);
    const std::string kind = result >= 0 && outcome != nullptr ? outcome : "";
    const std::string words = result >= 0 && message != nullptr ? message : "";
    sd_bus_message_unref(reply);
    if (result < 0) {
        Say(err, "the scheduler's answer cannot be read");
        return 1;
    }
    // Any outcome other than "added" counts as a failure, and its message goes to the error
    // stream.
    if (kind != "added") {
        Say(err, words);
        return 1;
    }
    // On success the scheduler's message is printed to standard output.
    out << words << "\n";
    return ConsoleText::Finish(out, err);
}

} // namespace kora

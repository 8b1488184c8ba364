#include "web/SchedulerLink.h"

#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"

#include <cerrno>
#include <functional>
#include <systemd/sd-bus.h>

namespace kora::web {
namespace {

using BusNames = SchedulerBusNames;

// One call and its reply, freed with the object.
struct Call {
    ~Call() {
        sd_bus_message_unref(call);
        sd_bus_message_unref(reply);
    }
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    SdBusError error;
    bool noBus = false;
};

// A method of the scheduler's object called and answered (the result of sd-bus), with
// the arguments that `arguments` appends.
int Ask(sd_bus* bus, Call& call, const char* interface, const char* method,
        const std::function<int(sd_bus_message*)>& arguments = {}) {
    if (bus == nullptr) {
        call.noBus = true;
        return -ENOTCONN;
    }
    int result = SdBus::NewCall(bus, BusNames::kDocumentService, BusNames::kDocumentPath, interface,
                                method, &call.call);
    if (result >= 0 && arguments) {
        result = arguments(call.call);
    }
    if (result >= 0) {
        result = sd_bus_call(bus, call.call, 0, call.error.get(), &call.reply);
    }
    return result;
}

SchedulerLink::Answer Failure(const Call& call, int result) {
    SchedulerLink::Answer answer;
    if (call.noBus) {
        answer.text = "There is no session bus to reach the scheduler on.";
    } else if (call.error.NoOwner()) {
        answer.kind = SchedulerLink::Answer::noScheduler;
        answer.text = "The scheduler is not running.";
    } else {
        answer.kind = SchedulerLink::Answer::failed;
        answer.text = "The scheduler did not answer: " + call.error.Text(result);
    }
    return answer;
}

SchedulerLink::Answer Answered(std::string text) {
    SchedulerLink::Answer answer;
    answer.kind = SchedulerLink::Answer::answered;
    answer.text = std::move(text);
    return answer;
}

} // namespace

SchedulerLink::SchedulerLink() = default;
SchedulerLink::~SchedulerLink() = default;

sd_bus* SchedulerLink::Bus() {
    if (m_bus && m_bus->get() != nullptr && sd_bus_is_open(m_bus->get()) > 0) {
        return m_bus->get();
    }
    m_bus = std::make_unique<SdBus>();
    if (m_bus->get() != nullptr) {
        sd_bus_set_method_call_timeout(m_bus->get(), kTimeoutSeconds * 1000000);
    }
    return m_bus->get();
}

SchedulerLink::Answer SchedulerLink::TextOf(const char* method) {
    Call call;
    int result = Ask(Bus(), call, BusNames::kScheduleInterface, method);
    const char* text = nullptr;
    if (result >= 0) {
        result = sd_bus_message_read(call.reply, "s", &text);
    }
    return result < 0 ? Failure(call, result) : Answered(text);
}

SchedulerLink::Answer SchedulerLink::PropertyOf(const char* name, char type) {
    Call call;
    int result =
        Ask(Bus(), call, "org.freedesktop.DBus.Properties", "Get", [name](sd_bus_message* m) {
            return sd_bus_message_append(m, "ss", BusNames::kScheduleInterface, name);
        });
    Answer answer = Answered({});
    if (result >= 0 && type == 't') {
        std::uint64_t value = 0;
        result = sd_bus_message_read(call.reply, "v", "t", &value);
        answer.number = value;
    } else if (result >= 0) {
        std::int64_t value = 0;
        result = sd_bus_message_read(call.reply, "v", "x", &value);
        answer.number = value > 0 ? static_cast<std::uint64_t>(value) : 0;
    }
    if (result < 0) {
        return Failure(call, result);
    }
    const char* sender = sd_bus_message_get_sender(call.reply);
    answer.answeredBy = sender != nullptr ? sender : "";
    return answer;
}

SchedulerLink::Answer SchedulerLink::RemoveEvent(const std::string& station, double start) {
    Call call;
    int result = Ask(Bus(), call, BusNames::kScheduleInterface, "RemoveEvent",
                     [&station, start](sd_bus_message* m) {
                         return sd_bus_message_append(m, "sd", station.c_str(), start);
                     });
    int removed = 0;
    if (result >= 0) {
        result = sd_bus_message_read(call.reply, "b", &removed);
    }
    if (result < 0) {
        return Failure(call, result);
    }
    Answer answer = Answered({});
    answer.flag = removed != 0;
    return answer;
}

SchedulerLink::Answer SchedulerLink::Open(const std::string& path) {
    const std::string command = "[Open(\"" + path + "\")]";
    Call call;
    const int result =
        Ask(Bus(), call, BusNames::kSystemInterface, "Execute", [&command](sd_bus_message* m) {
            return sd_bus_message_append(m, "s", command.c_str());
        });
    return result < 0 ? Failure(call, result) : Answered({});
}

} // namespace kora::web

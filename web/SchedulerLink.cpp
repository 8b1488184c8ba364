/*
 * Carries each scheduler request as one D-Bus method call on a session-bus connection that is
 * opened again once it has closed. Each public call builds a Call with Begin, appends its
 * arguments, hands it to Ask, reads the reply's fields, and turns any negative result into an
 * Answer through Failure. Ask sends without waiting and then drives the bus itself with
 * sd_bus_process and poll, watching the bus descriptor and the eventfd together. That way the
 * deadline set by Within, the kTimeoutSeconds cap and Interrupt can each end a wait. A Call owns
 * both messages it holds.
 */
#include "web/SchedulerLink.h"

#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace kora::web {

using BusNames = SchedulerBusNames;

// One call and its reply, freed with the object.
struct SchedulerLink::Call {
    // Both pointers start null, and unreffing a null message does nothing, so a Call that failed
    // before sending is also freed without harm.
    ~Call() {
        sd_bus_message_unref(message);
        sd_bus_message_unref(reply);
    }
    sd_bus* bus = nullptr;
    sd_bus_message* message = nullptr;
    sd_bus_message* reply = nullptr;
    // Filled only from a method-error reply in Ask; Failure reads it to tell a missing scheduler
    // from other failures.
    SdBusError error;
    // Set by Begin when Bus gave no connection; Failure checks it before every other reason.
    bool noBus = false;
    // Set when the limit passed, either before sending or while waiting, or when an error reply
    // came at or after the limit.
    bool late = false;
    // Set only when the poll found the eventfd readable; Failure ranks it below noBus and a
    // missing scheduler.
    bool interrupted = false;
};

namespace {

// The reply to a call sent without waiting, once it came (an error reply included).
struct Reply {
    sd_bus_message* message = nullptr;
    bool came = false;
};

// Runs inside sd_bus_process when the reply or an error reply arrives. It takes its own reference
// so that the message outlives the callback; Ask then releases it or hands it to the Call.
int OnReply(sd_bus_message* message, void* userdata, sd_bus_error* /*unused*/) {
    auto* reply = static_cast<Reply*>(userdata);
    reply->message = sd_bus_message_ref(message);
    reply->came = true;
    return 0;
}

// Milliseconds from now until `until`, rounded up, for poll.
int MillisecondsUntil(SchedulerLink::Clock::time_point until) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - SchedulerLink::Clock::now());
    // The lower clamp makes a passed time poll without blocking, and the upper one keeps the count
    // within an int. For example, 1.2 ms left becomes 2.
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 3600 * 1000));
}

SchedulerLink::Answer Answered(std::string text) {
    SchedulerLink::Answer answer;
    answer.kind = SchedulerLink::Answer::answered;
    answer.text = std::move(text);
    return answer;
}

} // namespace

// When eventfd fails, m_interrupt stays negative; Interrupt then does nothing, and Ask polls the
// bus alone.
SchedulerLink::SchedulerLink() : m_interrupt(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SchedulerLink::~SchedulerLink() {
    if (m_interrupt >= 0) {
        ::close(m_interrupt);
    }
}

void SchedulerLink::Interrupt() {
    // Nothing in this class reads the counter back, so once written the eventfd stays readable and
    // every later wait ends at its poll.
    const std::uint64_t one = 1;
    if (m_interrupt >= 0 && ::write(m_interrupt, &one, sizeof one) < 0) {
        // A counter at its limit has been written already.
    }
}

sd_bus* SchedulerLink::Bus() {
    // The connection is reused while sd_bus_is_open reports it open. Otherwise a fresh SdBus
    // replaces it, and its null get() then reaches Begin as noBus.
    if (m_bus && m_bus->get() != nullptr && sd_bus_is_open(m_bus->get()) > 0) {
        return m_bus->get();
    }
    m_bus = std::make_unique<SdBus>();
    return m_bus->get();
}

int SchedulerLink::Ask(Call& call) {
    // The earlier of the request's deadline and the cap from now. With m_deadline at its default
    // maximum, only the cap counts: a deadline 3 s away gives 3 s, and one 30 s away gives 10 s.
    const Clock::time_point limit =
        std::min(m_deadline, Clock::now() + std::chrono::seconds(kTimeoutSeconds));
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(limit - Clock::now());
    // A limit that has already passed fails as late, without sending anything.
    if (usec.count() <= 0) {
        call.late = true;
        return -ETIMEDOUT;
    }
    // Sent without waiting, then waited for here, so that Interrupt can end the wait.
    Reply reply;
    sd_bus_slot* slot = nullptr;
    int result = sd_bus_call_async(call.bus, &slot, call.message, &OnReply, &reply,
                                   static_cast<std::uint64_t>(usec.count()));
    while (result >= 0 && !reply.came) {
        result = sd_bus_process(call.bus, nullptr);
        if (result != 0) {
            continue; // something was read or sent: look again before waiting
        }
        // sd-bus reports its timeout as an absolute monotonic time, and it is turned into a Clock
        // point directly, which relies on steady_clock counting on the same clock.
        std::uint64_t busTimeout = UINT64_MAX; // the bus's own next timeout, monotonic µs
        sd_bus_get_timeout(call.bus, &busTimeout);
        Clock::time_point until = limit;
        if (busTimeout != UINT64_MAX) {
            until = std::min(until, Clock::time_point(std::chrono::microseconds(busTimeout)));
        }
        const int events = sd_bus_get_events(call.bus);
        if (events < 0) {
            result = events;
            break;
        }
        // The eventfd entry is included in the poll only when it exists; the count below is then
        // 1.
        pollfd waits[2] = {{sd_bus_get_fd(call.bus), static_cast<short>(events), 0},
                           {m_interrupt, POLLIN, 0}};
        // EINTR leaves result unchanged, so the loop goes round again, and any other poll failure
        // ends it with -errno. The interrupt is checked before the limit, so it wins when both
        // apply.
        if (::poll(waits, m_interrupt >= 0 ? 2 : 1, MillisecondsUntil(until)) < 0 &&
            errno != EINTR) {
            result = -errno;
        } else if ((waits[1].revents & POLLIN) != 0) {
            call.interrupted = true;
            result = -ECANCELED;
        } else if (Clock::now() >= limit) {
            call.late = true;
            result = -ETIMEDOUT;
        }
    }
    sd_bus_slot_unref(slot); // a reply that comes after this is dropped
    if (result >= 0 && reply.message != nullptr) {
        if (sd_bus_message_is_method_error(reply.message, nullptr) > 0) {
            sd_bus_error_copy(call.error.get(), sd_bus_message_get_error(reply.message));
            // The max with 1 keeps the result negative even when the error name maps to no errno.
            result = -std::max(sd_bus_error_get_errno(call.error.get()), 1);
            call.late = Clock::now() >= limit; // sd-bus's own answer to a call that timed out
            sd_bus_message_unref(reply.message);
        } else {
            // Ownership moves to call.reply, which ~Call releases.
            call.reply = reply.message;
            result = 0;
        }
    } else {
        // Also covers a reply that came while the loop ended on an error.
        sd_bus_message_unref(reply.message);
    }
    return result;
}

// Only the first matching reason counts; for noBus and the final case the kind stays failed.
SchedulerLink::Answer SchedulerLink::Failure(const Call& call, int result) const {
    Answer answer;
    if (call.noBus) {
        answer.text = "There is no session bus to reach the scheduler on.";
    } else if (call.error.NoOwner()) {
        answer.kind = Answer::noScheduler;
        answer.text = "The scheduler is not running.";
    } else if (call.interrupted) {
        answer.kind = Answer::interrupted;
        answer.text = "kora-web is ending.";
    } else if (call.late) {
        answer.kind = Answer::late;
        answer.text = "The scheduler did not answer in time: it is busy, stopped or hung.";
    } else {
        answer.text = "The scheduler did not answer: " + call.error.Text(result);
    }
    return answer;
}

namespace {

// A call to a method of the scheduler's object (the result of sd-bus).
int Begin(sd_bus* bus, sd_bus_message** message, bool& noBus, const char* interface,
          const char* method) {
    // No message is created here, so call.message stays null.
    if (bus == nullptr) {
        noBus = true;
        return -ENOTCONN;
    }
    return SdBus::NewCall(bus, BusNames::kDocumentService, BusNames::kDocumentPath, interface,
                          method, message);
}

} // namespace

// text points into the reply; Answered copies it into a std::string before call, and with it the
// reply, is destroyed.
SchedulerLink::Answer SchedulerLink::TextOf(const char* method) {
    Call call;
    call.bus = Bus();
    int result = Begin(call.bus, &call.message, call.noBus, BusNames::kScheduleInterface, method);
    if (result >= 0) {
        result = Ask(call);
    }
    const char* text = nullptr;
    if (result >= 0) {
        result = sd_bus_message_read(call.reply, "s", &text);
    }
    return result < 0 ? Failure(call, result) : Answered(text);
}

SchedulerLink::Answer SchedulerLink::PropertyOf(const char* name, char type) {
    Call call;
    call.bus = Bus();
    int result =
        Begin(call.bus, &call.message, call.noBus, "org.freedesktop.DBus.Properties", "Get");
    if (result >= 0) {
        result = sd_bus_message_append(call.message, "ss", BusNames::kScheduleInterface, name);
    }
    if (result >= 0) {
        result = Ask(call);
    }
    Answer answer = Answered({});
    // Revision is read as an unsigned 't' and NextWakeup as a signed 'x' inside the variant that
    // Properties.Get returns.
    if (result >= 0 && type == 't') {
        std::uint64_t value = 0;
        result = sd_bus_message_read(call.reply, "v", "t", &value);
        answer.number = value;
    } else if (result >= 0) {
        std::int64_t value = 0;
        result = sd_bus_message_read(call.reply, "v", "x", &value);
        // A zero or negative wake-up time becomes 0 in number.
        answer.number = value > 0 ? static_cast<std::uint64_t>(value) : 0;
    }
    if (result < 0) {
        return Failure(call, result);
    }
    const char* sender = sd_bus_message_get_sender(call.reply);
    // The sender's unique bus name changes whenever the scheduler starts again; Schedule compares
    // it to see a new instance.
    answer.answeredBy = sender != nullptr ? sender : "";
    return answer;
}

SchedulerLink::Answer SchedulerLink::RemoveEvent(const std::string& station, double start) {
    Call call;
    call.bus = Bus();
    int result =
        Begin(call.bus, &call.message, call.noBus, BusNames::kScheduleInterface, "RemoveEvent");
    if (result >= 0) {
        // The station as a string and the start as a D-Bus double, in that order.
        result = sd_bus_message_append(call.message, "sd", station.c_str(), start);
    }
    if (result >= 0) {
        result = Ask(call);
    }
    int removed = 0;
    if (result >= 0) {
        // D-Bus booleans are read into an int.
        result = sd_bus_message_read(call.reply, "b", &removed);
    }
    if (result < 0) {
        return Failure(call, result);
    }
    Answer answer = Answered({});
    answer.flag = removed != 0;
    return answer;
}

SchedulerLink::Answer SchedulerLink::AddEventFile(std::string_view file) {
    Call call;
    call.bus = Bus();
    int result =
        Begin(call.bus, &call.message, call.noBus, BusNames::kScheduleInterface, "AddEventFile");
    if (result >= 0) {
        // Sent as a byte array of exactly file.size() bytes, so the file needs no terminating NUL.
        result = sd_bus_message_append_array(call.message, 'y', file.data(), file.size());
    }
    if (result >= 0) {
        result = Ask(call);
    }
    const char* outcome = nullptr;
    const char* message = nullptr;
    if (result >= 0) {
        result = sd_bus_message_read(call.reply, "ss", &outcome, &message);
    }
    if (result < 0) {
        return Failure(call, result);
    }
    // Both strings point into the reply and are copied here, before call is destroyed.
    Answer answer = Answered(message);
    answer.outcome = outcome;
    return answer;
}

} // namespace kora::web

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sd_bus;

namespace kora {
class SdBus;
}

namespace kora::web {

// kora-web's way to the running scheduler: its methods on the session bus, never its
// files. Used from one thread only (sd-bus is not shared between threads), but for
// Interrupt; the connection is made again when the bus dropped it. Every call ends by
// the deadline set with Within (at most kTimeoutSeconds after it began), so a stopped or
// hung scheduler holds an answer up for that long at most.
//
// Error contract: never throws. Every call says whether it was answered, whether no
// scheduler runs, or what failed, in words.
class SchedulerLink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint64_t kTimeoutSeconds = 10;

    struct Answer {
        enum Kind { answered, noScheduler, late, interrupted, failed } kind = failed;
        std::string text; // the answer's text, or what failed
        bool flag = false;
        std::uint64_t number = 0;
        std::string answeredBy; // the scheduler's unique name on the bus: new at each start
        std::string outcome;    // AddEventFile's outcome
        bool Ok() const { return kind == answered; }
    };

    SchedulerLink();
    ~SchedulerLink();
    SchedulerLink(const SchedulerLink&) = delete;
    SchedulerLink& operator=(const SchedulerLink&) = delete;

    // The calls from now on end by `deadline` at the latest.
    void Within(Clock::time_point deadline) { m_deadline = deadline; }
    // From any thread: the call in progress, and every call after it, fail at once. For
    // kora-web's end, so that it never waits for a scheduler that does not answer.
    void Interrupt();

    // KoraScheduler.Schedule's ListEvents, Conflicts and Journal: JSON text.
    Answer ListEvents() { return TextOf("ListEvents"); }
    Answer Conflicts() { return TextOf("Conflicts"); }
    Answer Journal() { return TextOf("Journal"); }
    // The properties Revision and NextWakeup, in `number`.
    Answer Revision() { return PropertyOf("Revision", 't'); }
    Answer NextWakeup() { return PropertyOf("NextWakeup", 'x'); }
    // RemoveEvent: `flag` says whether an event was removed.
    Answer RemoveEvent(const std::string& station, double start);
    // AddEventFile: the file's bytes, read and added by the scheduler itself; `outcome`
    // ("added", "alreadyScheduled" or "refused") and `text`, its sentence for the user.
    Answer AddEventFile(std::string_view file);

private:
    struct Call;
    Answer TextOf(const char* method);
    Answer PropertyOf(const char* name, char type);
    // Sends the call that `call` holds and waits for its reply (the result of sd-bus).
    int Ask(Call& call);
    Answer Failure(const Call& call, int result) const;
    // The connection, made again when it was lost; null when there is no session bus.
    ::sd_bus* Bus();

    std::unique_ptr<SdBus> m_bus;
    Clock::time_point m_deadline = Clock::time_point::max();
    int m_interrupt = -1; // an eventfd: readable once Interrupt was called
};

} // namespace kora::web

#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sd_bus;

namespace kora {
class SdBus;
}

namespace kora::web {

// kora-web's way to the running scheduler: its methods on the session bus, never its
// files. Used from the one thread that serves the page (sd-bus is not shared between
// threads); the connection is made again when the bus dropped it. A scheduler that
// does not answer within kTimeoutSeconds counts as failed, so a hung scheduler holds the
// page up for that long at most.
//
// Error contract: never throws. Every call says whether it was answered, whether no
// scheduler runs, or what failed, in words.
class SchedulerLink {
public:
    static constexpr std::uint64_t kTimeoutSeconds = 10;

    struct Answer {
        enum Kind { answered, noScheduler, failed } kind = failed;
        std::string text; // the answer's text, or what failed
        bool flag = false;
        std::uint64_t number = 0;
        std::string answeredBy; // the scheduler's unique name on the bus: new at each start
        bool Ok() const { return kind == answered; }
    };

    SchedulerLink();
    ~SchedulerLink();
    SchedulerLink(const SchedulerLink&) = delete;
    SchedulerLink& operator=(const SchedulerLink&) = delete;

    // KoraScheduler.Schedule's ListEvents, Conflicts and Journal: JSON text.
    Answer ListEvents() { return TextOf("ListEvents"); }
    Answer Conflicts() { return TextOf("Conflicts"); }
    Answer Journal() { return TextOf("Journal"); }
    // The properties Revision and NextWakeup, in `number`.
    Answer Revision() { return PropertyOf("Revision", 't'); }
    Answer NextWakeup() { return PropertyOf("NextWakeup", 'x'); }
    // RemoveEvent: `flag` says whether an event was removed.
    Answer RemoveEvent(const std::string& station, double start);
    // The open command for an event file, as the desktop hands one over.
    Answer Open(const std::string& path);

private:
    Answer TextOf(const char* method);
    Answer PropertyOf(const char* name, char type);
    // The connection, made again when it was lost; null when there is no session bus.
    ::sd_bus* Bus();

    std::unique_ptr<SdBus> m_bus;
};

} // namespace kora::web

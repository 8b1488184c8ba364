/*
 * Hands a start over to the scheduler that holds the instance lock. It first finds the unique bus
 * name that owns the application name, retrying until a deadline. While no owner shows up, it
 * keeps trying the lock, and getting the lock means the holder exited. Files then go through
 * BusForwarder; with no files, the holder is asked to activate.
 */
#include "shell/launch/RunningScheduler.h"

#include "shell/CommandLine.h"
#include "shell/cli/ConsoleText.h"
#include "shell/launch/BusForwarder.h"
#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"
#include "store/InstanceLock.h"

#include <ostream>
#include <thread>

namespace kora {
namespace {

void Say(std::ostream& err, const std::string& text) {
    err << ConsoleText::kPrefix << ConsoleText::Printable(text) << "\n";
}

// The unique name of the scheduler that keeps the schedule: the owner of the desktop's
// name, which an automation start never takes. Empty when nobody owns it.
std::string Keeper(sd_bus* bus) {
    // Any failed call or read, including a name that has no owner, leaves owner empty.
    sd_bus_message* reply = nullptr;
    std::string owner;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", nullptr, &reply, "s",
                           SchedulerBusNames::kApplicationService) >= 0) {
        const char* name = nullptr;
        if (sd_bus_message_read(reply, "s", &name) >= 0 && name != nullptr) {
            owner = name;
        }
    }
    sd_bus_message_unref(reply);
    return owner;
}

// Calls org.freedesktop.Application.Activate on the keeper's unique name with an empty
// platform-data dictionary; why is filled only on failure.
bool Activate(sd_bus* bus, const std::string& keeper, std::string& why) {
    SdBusError error;
    sd_bus_message* reply = nullptr;
    sd_bus_message* call = nullptr;
    int result = SdBus::NewCall(bus, keeper.c_str(), SchedulerBusNames::kApplicationPath,
                                SchedulerBusNames::kApplicationInterface, "Activate", &call);
    if (result >= 0) {
        // The 0 is the element count of the a{sv} array, which gives an empty dictionary.
        result = sd_bus_message_append(call, "a{sv}", 0);
    }
    if (result >= 0) {
        result = sd_bus_call(bus, call, 0, error.get(), &reply);
    }
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    if (result < 0) {
        why = error.Text(result);
        return false;
    }
    return true;
}

} // namespace

int RunningScheduler::HandOver(const CommandLine& line, const std::string& lockPath,
                               std::ostream& err, std::chrono::milliseconds wait) {
    // Headless and tray starts have nothing to hand over and no window to show, so they end
    // without touching the bus.
    if (line.files.empty() && (line.headless || line.trayMode)) {
        Say(err,
            "a scheduler already runs for this user; this one ends (it holds " + lockPath + ")");
        return 1;
    }
    SdBus bus;
    if (bus.get() == nullptr) {
        Say(err, "a scheduler already runs for this user, but without a session bus it cannot "
                 "be reached");
        return 1;
    }
    // The deadline is on the steady clock, so changes to the system clock neither stretch nor cut
    // the wait.
    const auto until = std::chrono::steady_clock::now() + wait;
    std::string keeper = Keeper(bus.get());
    while (keeper.empty()) {
        InstanceLock lock(lockPath);
        std::string why;
        if (lock.TryAcquire(why) == InstanceLock::Result::acquired) {
            return kStartInstead; // it ended meanwhile
        }
        if (std::chrono::steady_clock::now() >= until) {
            Say(err, "a scheduler already runs for this user (it holds " + lockPath +
                         "), but it does not answer on this session bus; it may run in another "
                         "session or on another computer");
            return 1;
        }
        // Polls every 50 ms: with the default 20 seconds, that is about 400 rounds before giving
        // up.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        keeper = Keeper(bus.get());
    }
    if (!line.files.empty()) {
        // noInstance means the keeper left the bus partway through, so the caller starts a
        // scheduler itself.
        switch (BusForwarder::Forward(bus.get(), keeper, line.files, err)) {
        case BusForwarder::Result::forwarded:
            return 0;
        case BusForwarder::Result::failed:
            return 1;
        case BusForwarder::Result::noInstance:
            return kStartInstead;
        }
    }
    // With no files, the running scheduler is asked to bring its window to the front.
    std::string why;
    if (!Activate(bus.get(), keeper, why)) {
        Say(err, "a scheduler already runs for this user, but it did not show its window: " + why);
        return 1;
    }
    return 0;
}

} // namespace kora

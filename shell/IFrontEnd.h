#pragma once

#include "core/Result.h"

#include <functional>
#include <memory>
#include <string>

#include <QString>

class QCoreApplication;

namespace kora {

struct CommandLine;
class ConflictWatch;
class IMessageSink;
class IProfile;
class ScheduleEngine;
class SchedulerBusService;

// What the scheduler looks like to the user: nothing but lines on standard error
// (--headless, an automation start), or windows and a tray icon. The application object
// calls it at fixed points of start-up and exit; the front end never changes the
// schedule except through the engine.
class IFrontEnd {
public:
    // What the front end may use of the running scheduler.
    struct Scheduler {
        ScheduleEngine& engine;
        SchedulerBusService& service;
        const CommandLine& line;
        IProfile& profile;
        std::string schedulePath;
        // The user chose Exit (a menu, the tray): asks, saves and ends, or keeps running.
        std::function<void()> requestExit;
        // The conflicts as they stand (the list marks the rows).
        const ConflictWatch* conflicts = nullptr;
    };

    virtual ~IFrontEnd() = default;

    // The application object: with windows, one for widgets.
    virtual std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) = 0;
    virtual IMessageSink& Messages() = 0;
    // The schedule is open and the scheduler is on the bus: the windows attach to it.
    virtual void Attach(const Scheduler& scheduler) = 0;
    // Between the first refresh and the start of the clock (the Welcome page).
    virtual void BeforeClock() = 0;
    // The first update is done: the main window shows itself (unless in the tray).
    virtual void Started() = 0;
    // The user chose Exit: false keeps the scheduler running (AskOnExit's question).
    virtual bool ConfirmExit() = 0;
    // Exit goes ahead: before the schedule is saved (the tray icon goes).
    virtual void Closing() = 0;
    // The schedule could not be saved at the user's Exit: the scheduler stays, and the
    // front end makes itself reachable again.
    virtual void ExitRefused() = 0;
    // Writes what the front end keeps in the settings (the window's placement) into the
    // profile, at the exit only; a failure is returned.
    virtual Result SavePlacement() { return {}; }
    // The windows go (after SavePlacement at an exit; writing nothing themselves).
    virtual void Detach() = 0;
    // The session ends (a signal): from now on no box is shown and no question asked;
    // messages go to standard error.
    virtual void EndOfSession() = 0;

    // Something the user should know of at once (a missed recording, a conflict): a
    // desktop notification, or a line on standard error. `station` and `start` name the
    // event it is about, if any (start 0: none).
    struct Notice {
        QString summary;
        QString body;
        bool critical = false;
        QString station;
        double start = 0;
        // A warning that stays within reach after the notification has gone (the status
        // bar and the tray's tooltip, the details a click away): told once, ever.
        bool lasting = false;
    };
    virtual void Notify(const Notice& notice) = 0;
};

} // namespace kora

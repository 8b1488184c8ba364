#pragma once

#include "core/Result.h"

#include <functional>

namespace kora {

class IFrontEnd;
class ScheduleEngine;

// How the scheduler ends, in two halves.
//
// MayEnd is the user's Exit, inside the event loop: it asks (AskOnExit), takes the tray
// icon away and saves a modified schedule first, and keeps the scheduler running when the
// answer is no or that save fails. The end of the session and the last caller of an
// automation start leaving never ask.
//
// Finish runs once, after every event loop (the main one and those of open dialogs and
// boxes) has been left, so that nothing it destroys is still in use: the clock stops,
// waiting changes are carried out and saved, the windows go (their placement), the
// options and the autostart entry are written, then the settings file; each failure of
// these is shown and the rest still done. The caller releases the bus names afterwards.
class ExitSequence {
public:
    enum class Reason { sessionEnd, user, lastCallerLeft };
    struct Result {
        bool ends = true;
        int exitCode = 0;
    };

    // `keepsFiles` false (an automation start): nothing is saved.
    static bool MayEnd(IFrontEnd& frontEnd, ScheduleEngine& engine, bool keepsFiles);
    // Returns the exit status: 1 when the schedule could not be saved (shown already; the
    // file on disk is as it was). `syncProfile` writes the options' file.
    static int Finish(IFrontEnd& frontEnd, ScheduleEngine& engine, bool keepsFiles,
                      const std::function<kora::Result()>& syncProfile);
    // Both halves at once, for a caller that runs no nested event loop.
    static Result Run(Reason reason, IFrontEnd& frontEnd, ScheduleEngine& engine, bool keepsFiles,
                      const std::function<kora::Result()>& syncProfile);
};

} // namespace kora

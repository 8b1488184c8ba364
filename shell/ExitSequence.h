#pragma once

#include <functional>

namespace kora {

class IFrontEnd;
class ScheduleEngine;

// How the scheduler ends. The user's Exit asks (AskOnExit), saves a modified schedule
// first and keeps the scheduler running when that save fails; the end of the session and
// the last caller of an automation start leaving never ask and always end. Then: the
// clock stops, waiting changes are carried out and saved, the windows go (their
// placement), the options and the autostart entry are written. The caller releases the
// bus names afterwards.
class ExitSequence {
public:
    enum class Reason { sessionEnd, user, lastCallerLeft };
    struct Result {
        bool ends = true;
        int exitCode = 0;
    };

    // `keepsFiles` false (an automation start): nothing is saved. `syncProfile` writes
    // the options' file.
    static Result Run(Reason reason, IFrontEnd& frontEnd, ScheduleEngine& engine, bool keepsFiles,
                      const std::function<void()>& syncProfile);
};

} // namespace kora

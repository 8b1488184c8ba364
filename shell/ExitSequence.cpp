#include "shell/ExitSequence.h"

#include "shell/IFrontEnd.h"
#include "shell/engine/ScheduleEngine.h"

namespace kora {

ExitSequence::Result ExitSequence::Run(Reason reason, IFrontEnd& frontEnd, ScheduleEngine& engine,
                                       bool keepsFiles, const std::function<void()>& syncProfile) {
    Result result;
    if (reason == Reason::user && !frontEnd.ConfirmExit()) {
        result.ends = false;
        return result;
    }
    frontEnd.Closing();
    if (keepsFiles && reason == Reason::user && engine.Document().IsModified() &&
        !engine.SaveModified()) {
        // Shown already; the file on disk is as it was. The scheduler stays in reach.
        frontEnd.ExitRefused();
        result.ends = false;
        return result;
    }
    engine.Shutdown();
    if (keepsFiles) {
        if (!engine.SaveModified()) {
            result.exitCode = 1; // shown already; the file on disk is as it was
        }
        frontEnd.Detach();
        engine.SaveOptions();
        if (syncProfile) {
            syncProfile();
        }
    }
    return result;
}

} // namespace kora

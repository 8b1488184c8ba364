#include "shell/ExitSequence.h"

#include "core/IMessageSink.h"
#include "shell/IFrontEnd.h"
#include "shell/engine/ScheduleEngine.h"

namespace kora {

bool ExitSequence::MayEnd(IFrontEnd& frontEnd, ScheduleEngine& engine, bool keepsFiles) {
    if (!frontEnd.ConfirmExit()) {
        return false;
    }
    frontEnd.Closing();
    if (keepsFiles && engine.Document().IsModified() && !engine.SaveModified()) {
        // Shown already; the file on disk is as it was. The scheduler stays in reach.
        frontEnd.ExitRefused();
        return false;
    }
    return true;
}

int ExitSequence::Finish(IFrontEnd& frontEnd, ScheduleEngine& engine, bool keepsFiles,
                         const std::function<kora::Result()>& syncProfile) {
    int exitCode = 0;
    frontEnd.Closing();
    engine.Shutdown();
    if (keepsFiles) {
        if (!engine.SaveModified()) {
            exitCode = 1; // shown already; the file on disk is as it was
        }
        // The window's placement, the options with the autostart entry, then the settings
        // file: a failure is told and the rest goes on.
        const auto tell = [&frontEnd](const kora::Result& saved) {
            if (!saved.Ok()) {
                frontEnd.Messages().Show(saved.Why(), IMessageSink::Icon::exclamation);
            }
        };
        tell(frontEnd.SavePlacement());
        frontEnd.Detach();
        tell(engine.SaveOptions());
        tell(syncProfile ? syncProfile() : kora::Result());
    }
    return exitCode;
}

ExitSequence::Result ExitSequence::Run(Reason reason, IFrontEnd& frontEnd, ScheduleEngine& engine,
                                       bool keepsFiles,
                                       const std::function<kora::Result()>& syncProfile) {
    if (reason == Reason::user && !MayEnd(frontEnd, engine, keepsFiles)) {
        return {false, 0};
    }
    return {true, Finish(frontEnd, engine, keepsFiles, syncProfile)};
}

} // namespace kora

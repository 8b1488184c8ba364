#pragma once

#include "recording/RecorderOptions.h"
#include "recording/RecorderSettings.h"

#include <iosfwd>

namespace kora::recording {

// `kora-recorder --record TSID,SID --seconds N [--to FILE]`: one channel recorded by hand,
// so that a user can try it before trusting a schedule to it. Runs the event loop of the
// QCoreApplication that exists; returns the exit status: 0 when the file holds what came,
// 1 when nothing could be recorded (and no file is left, not even an empty one), with the
// reason on `err`.
class HandRecording {
public:
    static int Run(const RecorderOptions& options, const RecorderSettings& settings,
                   std::ostream& out, std::ostream& err);
};

} // namespace kora::recording

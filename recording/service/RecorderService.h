#pragma once

#include "recording/RecorderSettings.h"

#include <iosfwd>

namespace kora::recording {

// kora-recorder on the session bus (or the bus that started it): owns Koravia.Application
// and answers the scheduler's calls until SIGTERM, SIGINT or SIGHUP, which end a recording
// in progress cleanly first, or until its bus has gone (after a recording in progress has
// ended). Returns the exit status: 1 when the name is taken or there is no bus.
//
// Each recording that ends is told on the bus as the signal RecordingFinished of
// kOutcomeInterface on /Koravia/Application: file (s; empty when nothing was recorded and
// no file is left), station (s), title (s), transport
// stream ID (i), service ID (i), seconds wanted (x; 0: not known), seconds recorded (x),
// gaps (i), seconds in gaps (x), error (s; empty: it ended when asked).
class RecorderService {
public:
    static constexpr const char* kOutcomeInterface = "org.koravia.Recorder";
    // How often it looks whether its bus is still there.
    static constexpr int kBusWatchMs = 500;

    static int Run(const RecorderSettings& settings, std::ostream& err);
};

} // namespace kora::recording

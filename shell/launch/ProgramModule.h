#pragma once

namespace kora {

// The scheduler itself (Qt, the schedule, the bus service) lives in a library of its
// own that the executable loads only when it is needed, so that forwarding files to a
// running scheduler costs no more than the bus call.
//
// Error contract: never throws. When the library cannot be found or loaded, prints why
// on standard error and returns 1; otherwise returns the program's exit status.
class ProgramModule {
public:
    // The program without windows (Qt Core and D-Bus), and with them (Qt Widgets too).
    static constexpr const char* kFileName = "libkorascheduler.so";
    static constexpr const char* kWindowsFileName = "libkorascheduler-windows.so";
    static constexpr const char* kEntry = "KoraSchedulerProgramMain";

    static int Run(int argc, char** argv, const char* fileName = kFileName);
};

} // namespace kora

#include "shell/launch/Launcher.h"

#include "shell/CommandLine.h"
#include "shell/cli/ConsoleText.h"
#include "shell/launch/ProgramModule.h"
#include "shell/launch/RunningScheduler.h"
#include "store/InstanceLock.h"

#include <cstdlib>
#include <iostream>

namespace kora {
namespace {

// Whether windows can be shown: an X or Wayland display, or a Qt platform chosen by hand
// (such as offscreen).
bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

} // namespace

int Launcher::Main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine line = CommandLine::Parse(arguments);
    if (!line.error.empty()) {
        std::cerr << ConsoleText::kPrefix << ConsoleText::Printable(line.error) << "\n"
                  << "Try 'KoraScheduler --help'.\n";
        return 2;
    }
    if (line.mode == CommandLine::help || line.mode == CommandLine::version) {
        return ConsoleText::HelpOrVersion(line.mode == CommandLine::help, KORA_VERSION, std::cout,
                                          std::cerr);
    }
    const bool starts =
        line.mode == CommandLine::run && !line.automation && !line.registerOnly && !line.unregister;
    if (!starts) {
        return ProgramModule::Run(argc, argv);
    }
    // One scheduler per user: while one keeps the schedule, this start hands over to it
    // (quickly, before anything of Qt is loaded). Otherwise the program starts and takes
    // the lock itself; should another start win meanwhile, the program hands over too.
    const std::string lockPath = InstanceLock::DefaultPath();
    for (int attempt = 0; attempt < 3; ++attempt) {
        InstanceLock probe(lockPath);
        std::string why;
        if (probe.TryAcquire(why) != InstanceLock::Result::taken) {
            break;
        }
        const int status = RunningScheduler::HandOver(line, lockPath, std::cerr);
        if (status != RunningScheduler::kStartInstead) {
            return status;
        }
    }
    if (line.headless) {
        return ProgramModule::Run(argc, argv);
    }
    if (!HasDisplay()) {
        std::cerr << ConsoleText::kPrefix << "there is no display; running without windows "
                  << "(as with --headless)\n";
        return ProgramModule::Run(argc, argv);
    }
    return ProgramModule::Run(argc, argv, ProgramModule::kWindowsFileName);
}

} // namespace kora

#include "shell/launch/Launcher.h"

#include "shell/CommandLine.h"
#include "shell/ConsoleText.h"
#include "shell/launch/BusForwarder.h"
#include "shell/launch/ProgramModule.h"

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
        std::cout << (line.mode == CommandLine::help ? CommandLine::Usage()
                                                     : "KoraScheduler " KORA_VERSION "\n");
        std::cout.flush();
        if (!std::cout) {
            std::cerr << ConsoleText::kPrefix << "cannot write to standard output\n";
            return 1;
        }
        return 0;
    }
    const bool starts =
        line.mode == CommandLine::run && !line.automation && !line.registerOnly && !line.unregister;
    if (!starts) {
        return ProgramModule::Run(argc, argv);
    }
    if (!line.files.empty()) {
        switch (BusForwarder::Forward(line.files, std::cerr)) {
        case BusForwarder::Result::forwarded:
            return 0;
        case BusForwarder::Result::failed:
            return 1;
        case BusForwarder::Result::noInstance:
            break;
        }
        // No scheduler runs: this one starts and opens the files. (One that ended half
        // way through gets every file again from the new one; duplicates are dropped.)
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

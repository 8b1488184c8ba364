#include "shell/Launcher.h"

#include "shell/CommandLine.h"
#include "shell/EventCheck.h"
#include "shell/ScheduleDump.h"
#include "store/XdgFolders.h"

#include <iostream>

namespace kora {

int Launcher::Main(int argc, char** argv) {
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << "KoraScheduler: " << line.error << "\n"
                  << "Try 'KoraScheduler --help'.\n";
        return 2;
    }
    switch (line.mode) {
    case CommandLine::help:
        std::cout << CommandLine::Usage();
        return 0;
    case CommandLine::version:
        std::cout << "KoraScheduler " KORA_VERSION "\n";
        return 0;
    case CommandLine::dump:
        return ScheduleDump::Run(line.files.empty() ? XdgFolders::ScheduleFilePath()
                                                    : line.files.front(),
                                 line.json, std::cout, std::cerr);
    case CommandLine::checkEvent:
        return EventCheck::Run(line.files.front(), line.epgOffset, std::cout, std::cerr);
    case CommandLine::run:
        break;
    }
    std::cerr << "KoraScheduler: this build has only its command-line modes so far.\n"
              << CommandLine::Usage();
    return 2;
}

} // namespace kora

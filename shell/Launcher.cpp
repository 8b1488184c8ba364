#include "shell/Launcher.h"

#include "shell/CommandLine.h"
#include "shell/ConsoleText.h"
#include "shell/EventCheck.h"
#include "shell/ScheduleDump.h"
#include "store/XdgFolders.h"

#include <iostream>

namespace kora {
namespace {

// Text that must reach standard output; 1 when it could not be written (a full disk,
// a closed pipe), so that a script never takes a cut-off answer for a whole one.
int Print(const std::string& text) {
    std::cout << text;
    std::cout.flush();
    if (!std::cout) {
        std::cerr << ConsoleText::kPrefix << "cannot write to standard output\n";
        return 1;
    }
    return 0;
}

} // namespace

int Launcher::Main(int argc, char** argv) {
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << ConsoleText::kPrefix << ConsoleText::Printable(line.error) << "\n"
                  << "Try 'KoraScheduler --help'.\n";
        return 2;
    }
    switch (line.mode) {
    case CommandLine::help:
        return Print(CommandLine::Usage());
    case CommandLine::version:
        return Print("KoraScheduler " KORA_VERSION "\n");
    case CommandLine::dump:
        return ScheduleDump::Run(line.files.empty() ? XdgFolders::ScheduleFilePath()
                                                    : line.files.front(),
                                 line.json, std::cout, std::cerr);
    case CommandLine::checkEvent:
        return EventCheck::Run(line.files.front(), line.epgOffset, std::cout, std::cerr);
    case CommandLine::run:
        break;
    }
    std::cerr << ConsoleText::kPrefix << "this build has only its command-line modes so far.\n"
              << CommandLine::Usage();
    return 2;
}

} // namespace kora

#include "shell/ProgramMain.h"

#include "shell/Application.h"
#include "shell/ClientCommands.h"
#include "shell/CommandLine.h"
#include "shell/ConsoleText.h"
#include "shell/EventCheck.h"
#include "shell/ScheduleDump.h"
#include "shell/SessionBus.h"
#include "store/XdgFolders.h"

#include <iostream>

#include <QCoreApplication>

namespace kora {

int ProgramMain::Run(int argc, char** argv) {
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << ConsoleText::kPrefix << ConsoleText::Printable(line.error) << "\n"
                  << "Try 'KoraScheduler --help'.\n";
        return 2;
    }
    switch (line.mode) {
    case CommandLine::help:
    case CommandLine::version:
        std::cout << (line.mode == CommandLine::help ? CommandLine::Usage()
                                                     : "KoraScheduler " KORA_VERSION "\n");
        std::cout.flush();
        return std::cout ? 0 : 1;
    case CommandLine::dump:
        return ScheduleDump::Run(line.files.empty() ? XdgFolders::ScheduleFilePath()
                                                    : line.files.front(),
                                 line.json, std::cout, std::cerr);
    case CommandLine::checkEvent:
        return EventCheck::Run(line.files.front(), line.epgOffset, std::cout, std::cerr);
    case CommandLine::list:
    case CommandLine::cancel: {
        QCoreApplication app(argc, argv);
        const int status = line.mode == CommandLine::list
                               ? ClientCommands::List(line.json, std::cout, std::cerr)
                               : ClientCommands::Cancel(line.cancelArguments, std::cout, std::cerr);
        SessionBus::Disconnect();
        return status;
    }
    case CommandLine::run:
        break;
    }
    return Application(line).Run(argc, argv);
}

} // namespace kora

/*
 * Reads the command line once and picks what runs. A parse error ends with status 2 before
 * anything else happens. Each command-line mode returns its own status at once, with no
 * application object made. Only the run mode goes on: it chooses a front end and hands it, with
 * the parsed line, to an Application whose Run gives the exit status.
 */
#include "shell/ProgramMain.h"

#include "core/SystemClock.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/HeadlessFrontEnd.h"
#include "shell/cli/ClientCommands.h"
#include "shell/cli/ConsoleText.h"
#include "shell/cli/EventCheck.h"
#include "shell/cli/JournalCommand.h"
#include "shell/cli/ScheduleDump.h"
#include "shell/cli/WakeTestCommand.h"
#include "store/RecordingJournal.h"
#include "store/XdgFolders.h"

#include <iostream>

namespace kora {

int ProgramMain::Run(int argc, char** argv, WindowsFactory windows) {
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    // The error is made printable first, since it can quote what the user typed.
    if (!line.error.empty()) {
        std::cerr << ConsoleText::kPrefix << ConsoleText::Printable(line.error) << "\n"
                  << "Try 'KoraScheduler --help'.\n";
        return 2;
    }
    switch (line.mode) {
    case CommandLine::help:
    case CommandLine::version:
        return ConsoleText::HelpOrVersion(line.mode == CommandLine::help, KORA_VERSION, std::cout,
                                          std::cerr);
    case CommandLine::dump:
        // With no file named, the user's own schedule file is dumped; only the first named file is
        // read.
        return ScheduleDump::Run(line.files.empty() ? XdgFolders::ScheduleFilePath()
                                                    : line.files.front(),
                                 line.json, std::cout, std::cerr);
    case CommandLine::checkEvent:
        return EventCheck::Run(line.files.front(), line.epgOffset, std::cout, std::cerr);
    case CommandLine::list:
    case CommandLine::cancel:
        return line.mode == CommandLine::list
                   ? ClientCommands::List(line.json, std::cout, std::cerr)
                   : ClientCommands::Cancel(line.cancelArguments, line.guideTime, std::cout,
                                            std::cerr);
    case CommandLine::add:
        return ClientCommands::Add(line.addArguments, line.guideTime, std::cout, std::cerr);
    case CommandLine::nextWakeup:
        return ClientCommands::NextWakeup(std::cout, std::cerr);
    case CommandLine::journal:
        // The journal's file is looked up in the folder of the schedule file.
        return JournalCommand::Run(XdgFolders::BesideSchedule(RecordingJournal::kFileName),
                                   line.json, std::cout, std::cerr);
    case CommandLine::testWake: {
        // The real clock, so the wake test measures actual time.
        SystemClock clock;
        return WakeTestCommand::Run(line.wakeSeconds, clock, std::cout, std::cerr);
    }
    case CommandLine::run:
        break;
    }
    // Windows for a normal start; an automation start and the registration switches
    // never show any.
    const bool windowed = windows != nullptr && !line.headless && !line.automation &&
                          !line.registerOnly && !line.unregister;
    // The factory is called only when windows are wanted.
    std::unique_ptr<IFrontEnd> frontEnd =
        windowed ? windows() : std::make_unique<HeadlessFrontEnd>();
    // The front end outlives the Application, which holds it only until Run returns.
    return Application(line, *frontEnd).Run(argc, argv);
}

} // namespace kora

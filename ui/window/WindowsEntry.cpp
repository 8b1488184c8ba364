// The entry of the program library with windows, which the executable loads for a normal
// start on a display.
#include "shell/ProgramMain.h"
#include "ui/window/WindowsFrontEnd.h"

extern "C" __attribute__((visibility("default"))) int KoraSchedulerProgramMain(int argc,
                                                                               char** argv) {
    return kora::ProgramMain::Run(argc, argv, [] {
        return std::unique_ptr<kora::IFrontEnd>(std::make_unique<kora::WindowsFrontEnd>());
    });
}

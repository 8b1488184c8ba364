// The entry of the program library, which the executable looks up after loading it.
#include "shell/ProgramMain.h"

extern "C" __attribute__((visibility("default"))) int KoraSchedulerProgramMain(int argc,
                                                                               char** argv) {
    return kora::ProgramMain::Run(argc, argv);
}

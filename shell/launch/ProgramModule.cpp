/*
 * Loads the program library and runs it. Two places are tried in order: the installed folder,
 * derived from the executable's folder, and then beside the executable. The first file that
 * exists, loads and has the entry symbol gets argc and argv, and its status is returned.
 */
#include "shell/launch/ProgramModule.h"

#include "shell/ProgramPath.h"
#include "shell/cli/ConsoleText.h"

#include <dlfcn.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace kora {
int ProgramModule::Run(int argc, char** argv, const char* fileName) {
    const std::string folder = ProgramPath::Folder();
    // Installed: in the program's own folder under the library folder. Built: beside
    // the executable.
    const std::string candidates[] = {
        folder + "/" KORA_PROGRAM_DIR_FROM_BIN "/" + fileName,
        folder + "/" + fileName,
    };
    std::string failures;
    for (const std::string& path : candidates) {
        // A missing candidate adds nothing to failures. If no candidate exists at all, the message
        // says it is not installed.
        if (access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // RTLD_NOW resolves every symbol now, so an unresolved one fails here rather than later.
        // RTLD_LOCAL keeps its symbols from libraries loaded after it.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            failures += dlerror();
            continue;
        }
        using Entry = int (*)(int, char**);
        auto entry = reinterpret_cast<Entry>(dlsym(library, kEntry));
        if (entry == nullptr) {
            failures += path + ": no entry point";
            continue;
        }
        return entry(argc, argv); // the library stays loaded until the process ends
    }
    std::cerr << ConsoleText::kPrefix << "cannot load the program library " << fileName
              << (failures.empty() ? " (it is not installed beside the executable)"
                                   : ": " + ConsoleText::Printable(failures))
              << "\n";
    return 1;
}

} // namespace kora

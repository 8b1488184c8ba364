#pragma once

#include <string>

namespace kora {

// Where the running program is.
class ProgramPath {
public:
    // The executable's absolute path (/proc/self/exe), which the desktop files,
    // the D-Bus activation files and the autostart entry start.
    static std::string Executable();
    // The folder the executable is in; "." when the system does not say.
    static std::string Folder();
    // Whether the program runs from the folder it was built in (CMake's cache is beside
    // it): such a program registers nothing in the user's home (no desktop, D-Bus or
    // autostart files that would start a build folder's program long after), unless the
    // user asks with -Register.
    static bool InBuildFolder();
};

} // namespace kora

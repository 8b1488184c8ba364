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
};

} // namespace kora

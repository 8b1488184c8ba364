#pragma once

#include "core/Result.h"

#include <string>

namespace kora {

// The XDG autostart entry that starts the scheduler in tray mode with the desktop
// session: <config folder>/autostart/org.koravia.KoraScheduler.desktop.
//
// Error contract: never throws for file-system failures; Write and Remove return the
// failure (the file and the system's reason), and a folder that cannot be written leaves
// things as they were.
class AutostartEntry {
public:
    static constexpr const char* kFileName = "org.koravia.KoraScheduler.desktop";

    // `configFolder` is the user's configuration folder ($XDG_CONFIG_HOME); an empty one
    // means unknown, and nothing is written or removed. `executable` is the program's
    // absolute path.
    AutostartEntry(std::string configFolder, std::string executable);
    // The entry in the user's configuration folder ($XDG_CONFIG_HOME).
    static AutostartEntry ForUser(std::string executable);

    // Writes the entry when its content differs from what is there.
    Result Write();
    // An entry that is not there (nor can be) is no failure.
    Result Remove();

    std::string Path() const;
    std::string Content() const;

    // The program path as one argument of a desktop entry's Exec key, quoted and escaped
    // as the Desktop Entry rules require (also as a string value of the file).
    static std::string ExecArgument(const std::string& path);

private:
    std::string m_configFolder;
    std::string m_executable;
};

} // namespace kora

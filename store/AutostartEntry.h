#pragma once

#include <string>

namespace kora {

// The XDG autostart entry that starts the scheduler in tray mode with the desktop
// session: <config folder>/autostart/org.koravia.KoraScheduler.desktop.
//
// Error contract: never throws for file-system failures and reports none; a folder that
// cannot be written leaves things as they were (the profile's rule for the Run value).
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
    void Write();
    void Remove();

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

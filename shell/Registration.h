#pragma once

#include <string>
#include <vector>

namespace kora {

// The scheduler's registration with the desktop, per user, in the XDG data folder:
// - the shell registration (the file type and how to open it): the desktop file
//   applications/org.koravia.KoraScheduler.desktop, the MIME package
//   mime/packages/KoraScheduler.xml (*.tvpi as application/x-tvpi) and the icons in the
//   hicolor theme;
// - the class registration (the automation class): the D-Bus activation files
//   dbus-1/services/KoraScheduler.Document.service (an automation start) and
//   dbus-1/services/org.koravia.KoraScheduler.service (a normal start).
// A file is written only when its content differs; afterwards the desktop's caches are
// refreshed (update-mime-database, update-desktop-database) when those tools exist.
//
// An installed program (a package's /usr/bin/KoraScheduler) has these files system-wide
// already: <prefix>/share beside the executable's <prefix>/bin, where the desktop and the
// bus look ($XDG_DATA_DIRS). A per-user copy of such a file is never written, since it
// would shadow the package's and outlive its removal; a copy that an earlier run left with
// exactly the content this program would write is removed. A program run from a build
// folder has no such files beside it and registers per user.
//
// Error contract: never throws and reports nothing; a file that cannot be written or
// removed is left as it is (registration failures do not stop the scheduler).
class Registration {
public:
    struct File {
        std::string relativePath; // under the data folder
        std::string content;
    };

    // `dataFolder` is $XDG_DATA_HOME (empty: nothing is written); `configFolder` is
    // $XDG_CONFIG_HOME, where the autostart entry is; `executable` is the program's
    // absolute path, which the desktop and D-Bus files start.
    Registration(std::string dataFolder, std::string configFolder, std::string executable);
    // The same with the user's configuration folder.
    Registration(std::string dataFolder, std::string executable);

    void WriteShellRegistration();
    void WriteClassRegistration();
    // Removes every file either registration writes in the data folder, and the autostart
    // entry: nothing of the scheduler is left to start it.
    void RemoveAll();

    // The system data folder that holds the installation's own copies of the files
    // (<prefix>/share for <prefix>/bin/KoraScheduler, when it is one of $XDG_DATA_DIRS);
    // empty for a program that is not installed.
    const std::string& InstalledDataFolder() const { return m_installedData; }

    std::vector<File> ShellFiles() const;
    std::vector<File> ClassFiles() const;

    // The program path as the Exec= of a D-Bus activation file, quoted when it must be.
    static std::string DBusExecArgument(const std::string& path);

private:
    // The paths of the files whose content changed.
    std::vector<std::string> Write(const std::vector<File>& files);
    void RefreshCaches(const std::vector<std::string>& changed);

    // Whether the installation beside the executable has this file system-wide.
    bool Installed(const File& file) const;

    std::string m_dataFolder;
    std::string m_configFolder;
    std::string m_executable;
    std::string m_installedData;
};

} // namespace kora

#pragma once

#include <string>
#include <vector>

namespace kora {

// Where the user's own files live, by the XDG base directory rules.
class XdgFolders {
public:
    // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share (the home
    // folder from the password database when HOME is unset); empty when neither is
    // known. Never ends with a slash (the root folder is empty).
    static std::string ApplicationDataFolder();
    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when
    // neither is known. Never ends with a slash.
    static std::string ConfigFolder();
    // The system's data folders, where installed packages keep what the desktop and the
    // session bus look up: the absolute entries of $XDG_DATA_DIRS in their order, without
    // trailing slashes; /usr/local/share and /usr/share when it names none.
    static std::vector<std::string> SystemDataFolders();
    static constexpr const char* kScheduleFileName = "KoraScheduler.tvpi";

    // The schedule file in the data folder (with no folder, "/KoraScheduler.tvpi"), the
    // path a new schedule document gets. The one place that builds this path.
    static std::string ScheduleFilePath();
    // A small file of the scheduler's own beside the schedule file (the journal, the
    // heartbeat, the next wake-up).
    static std::string BesideSchedule(const char* name);
};

} // namespace kora

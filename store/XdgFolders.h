#pragma once

#include <string>

namespace kora {

// Where the user's own files live, by the XDG base directory rules.
class XdgFolders {
public:
    static constexpr const char* kScheduleFileName = "KoraScheduler.tvpi";

    // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share (the home
    // folder from the password database when HOME is unset); empty when neither is
    // known.
    static std::string ApplicationDataFolder();
    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when
    // neither is known.
    static std::string ConfigFolder();
    // The data folder followed by "/KoraScheduler.tvpi"; with no folder,
    // "/KoraScheduler.tvpi".
    static std::string ScheduleFilePath();
};

} // namespace kora

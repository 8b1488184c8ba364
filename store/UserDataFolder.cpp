/*
 * Finds the user's data folder. An absolute XDG_DATA_HOME is used as given. Otherwise the result
 * is the home folder plus /.local/share, where the home folder is an absolute HOME or else the
 * password database entry for the real user id. Relative values are ignored.
 */
#include "store/UserDataFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kora {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

} // namespace

std::string UserDataFolder::ApplicationDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return data;
    }
    const std::string home = HomeFolder();
    // The result is empty when no home is known, so ScheduleFilePath then gives a path directly
    // under the root.
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string UserDataFolder::ScheduleFilePath() {
    return ApplicationDataFolder() + "/" + kScheduleFileName;
}

} // namespace kora

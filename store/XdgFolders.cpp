/*
 * Resolves the XDG base folders from the environment, falling back to the password database for
 * the home folder. Each folder passes through WithoutTrailingSlashes, so appending a part that
 * starts with '/' does not double the slash. BaseFolder holds the shared rule: an absolute
 * variable, else the home folder plus a fixed suffix. ScheduleFilePath and BesideSchedule build
 * file paths on top of ApplicationDataFolder.
 */
#include "store/XdgFolders.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kora {
namespace {

// "/data/" and "/data//" are "/data"; "/" is the empty folder part.
std::string WithoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return WithoutTrailingSlashes(home);
    }
    // The 16384 bytes are scratch space that getpwuid_r fills with the entry's strings. Any
    // failure, a missing entry or a relative home gives an empty result.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return WithoutTrailingSlashes(found->pw_dir);
    }
    return {};
}

// An absolute $variable, else the home folder followed by `fallback`.
std::string BaseFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return WithoutTrailingSlashes(value);
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + fallback;
}

} // namespace

std::string XdgFolders::ApplicationDataFolder() {
    return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string XdgFolders::ConfigFolder() {
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::vector<std::string> XdgFolders::SystemDataFolders() {
    std::vector<std::string> folders;
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value != nullptr ? value : "";
    // Splits on ':' and includes the last piece: start may reach list.size(), and find then
    // returns npos, which is clamped to the end. For example, ':/opt/share/:x' keeps only
    // '/opt/share', skipping the empty entry and the relative one.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start && list[start] == '/') {
            folders.push_back(WithoutTrailingSlashes(list.substr(start, end - start)));
        }
        start = end + 1;
    }
    if (folders.empty()) {
        folders = {"/usr/local/share", "/usr/share"};
    }
    return folders;
}

std::string XdgFolders::ScheduleFilePath() {
    return BesideSchedule(kScheduleFileName);
}

std::string XdgFolders::BesideSchedule(const char* name) {
    return ApplicationDataFolder() + "/" + name;
}

} // namespace kora

#pragma once

#include <string>
#include <string_view>

namespace kora::recording {

// The user's Videos folder as xdg-user-dirs keeps it: the line XDG_VIDEOS_DIR="$HOME/Videos"
// (or an absolute path) of $XDG_CONFIG_HOME/user-dirs.dirs, read as the shell reads it
// (the last such line counts; leading blanks, quotes and backslash escapes as in sh).
// Only "$HOME", alone or before a slash, is replaced; a value that is not then an absolute
// path (empty, relative) names no folder: recordings never go to a folder relative to
// wherever the recorder was started.
//
// Error contract: never throws; text that does not name a folder gives "".
class VideosFolder {
public:
    // The folder `text` (a user-dirs.dirs file's) names, without trailing slashes ("$HOME"
    // alone is `home`); "" when it names none.
    static std::string FromUserDirs(std::string_view text, const std::string& home);
};

} // namespace kora::recording

#include "recording/files/VideosFolder.h"

#include <optional>

namespace kora::recording {
namespace {

constexpr std::string_view kKey = "XDG_VIDEOS_DIR=";

// The value after the key as sh reads it: quoted or not; a backslash escapes any character
// outside quotes and \ " $ ` within them; nothing when a quote does not end.
std::optional<std::string> Value(std::string_view rest) {
    std::string value;
    bool quoted = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < rest.size() &&
                   (!quoted ||
                    std::string_view("\\\"$`").find(rest[i + 1]) != std::string_view::npos)) {
            value += rest[++i];
        } else if (!quoted && (c == ' ' || c == '\t')) {
            break;
        } else {
            value += c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string VideosFolder::FromUserDirs(std::string_view text, const std::string& home) {
    std::optional<std::string> last;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (line.starts_with(kKey)) {
            last = Value(line.substr(kKey.size()));
        }
    }
    if (!last) {
        return {};
    }
    std::string folder = *last;
    if (folder == "$HOME" || folder.starts_with("$HOME/")) {
        if (home.empty()) {
            return {};
        }
        folder = home + folder.substr(5);
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder.starts_with('/') ? folder : std::string();
}

} // namespace kora::recording

/*
 * Takes the path out of a desktop open command and decides whether that path may be opened. Long
 * paths are shortened before they appear in the refusal message.
 */
#include "shell/automation/OpenCommand.h"

#include "core/Utf8.h"

namespace kora {
namespace {

// A caller may send a megabyte of path: the message names its beginning only.
std::string Shown(std::string_view path) {
    constexpr std::size_t kShownBytes = 200;
    if (path.size() <= kShownBytes) {
        return std::string(path);
    }
    // The path is cut where Utf8::CutBefore says for 200 bytes, then marked with "...".
    return std::string(path.substr(0, Utf8::CutBefore(path, kShownBytes))) + "...";
}

} // namespace

std::optional<std::string> OpenCommand::Path(std::string_view text) {
    if (text.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    if (text.size() <= 10) {
        return std::string();
    }
    // For [Open("/a")], which is 12 characters long, this keeps the 2 characters from index 7: /a.
    return std::string(text.substr(7, text.size() - 10));
}

std::optional<Text> OpenCommand::Refusal(std::string_view path) {
    if (path.empty()) {
        return KORA_TEXT("kora::OpenCommand", "The open command names no file.");
    }
    if (path.front() != '/') {
        return KORA_TEXT("kora::OpenCommand", "%1: not a full path. Event files are opened by "
                                              "their full path, beginning with /.")
            .Arg(Shown(path));
    }
    return std::nullopt;
}

} // namespace kora

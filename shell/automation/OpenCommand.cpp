#include "shell/automation/OpenCommand.h"

namespace kora {

std::optional<std::string> OpenCommand::Path(std::string_view text) {
    if (text.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    if (text.size() <= 10) {
        return std::string();
    }
    return std::string(text.substr(7, text.size() - 10));
}

} // namespace kora

#include "shell/dbus/BusArguments.h"

namespace kora {

std::optional<std::string> BusArguments::Text(const QString& text) {
    if (static_cast<std::size_t>(text.size()) > kMaxTextBytes) {
        return std::nullopt; // a UTF-8 text is never shorter than its UTF-16 form
    }
    std::string bytes = text.toStdString();
    if (bytes.size() > kMaxTextBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace kora

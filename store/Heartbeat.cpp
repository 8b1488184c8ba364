#include "store/Heartbeat.h"

#include "store/AtomicFileWriter.h"

#include <charconv>
#include <fstream>

namespace kora {

void Heartbeat::Beat(std::int64_t utcSeconds) {
    AtomicFileWriter::Write(m_path, std::to_string(utcSeconds) + "\n");
}

std::optional<std::int64_t> Heartbeat::Last() const {
    // A number and a line feed; whatever else a damaged file holds is not read.
    std::ifstream in(m_path);
    std::string text(32, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace kora

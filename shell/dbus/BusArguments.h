#pragma once

#include <optional>
#include <string>

#include <QString>

namespace kora {

// Texts that callers pass in, as the schedule's bytes (UTF-8). A text longer than any
// value an event file can hold is refused: no event can match it, and the caller gets an
// error rather than the scheduler holding a copy of it.
class BusArguments {
public:
    static constexpr std::size_t kMaxTextBytes = 1 << 20;

    static std::optional<std::string> Text(const QString& text);
};

} // namespace kora

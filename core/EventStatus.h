#pragma once

#include <cstdint>
#include <string_view>

namespace kora {

// The state of a scheduled event, stored as a 32-bit integer. A schedule file may hold
// values outside the four states; they are kept as read, so code that shows a state
// asks EventStatusText and handles "no text" itself.
enum class EventStatus : std::int32_t {
    expired = 0,
    on = 1,
    off = 2,
    active = 3,
};

// "expired", "on", "off", "active"; empty for a value outside the four states.
std::string_view EventStatusText(EventStatus status);

} // namespace kora

/*
 * Turns an event state into its lowercase display word.
 */
#include "core/EventStatus.h"

namespace kora {

std::string_view EventStatusText(EventStatus status) {
    switch (status) {
    case EventStatus::expired:
        return "expired";
    case EventStatus::on:
        return "on";
    case EventStatus::off:
        return "off";
    case EventStatus::active:
        return "active";
    }
    // Any stored value outside the four states ends here with no text.
    return {};
}

} // namespace kora

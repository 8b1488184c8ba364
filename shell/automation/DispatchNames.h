#pragma once

#include <optional>
#include <string_view>

namespace kora {

// The scheduler's automation interface by dispatch identifier: one method, CancelEvent
// (station, date, time) with identifier 1.
class DispatchNames {
public:
    static constexpr int kCancelEvent = 1;
    static constexpr int kCancelEventArguments = 3;

    // The identifier of a name, matched in any letter case; nothing for an unknown name.
    static std::optional<int> DispidOf(std::string_view name);
    // The name of argument `index` (0-based) of CancelEvent.
    static const char* CancelEventArgumentName(int index);
};

} // namespace kora

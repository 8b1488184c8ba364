/*
 * Maps the single automation method name to its identifier and gives the names of its three
 * arguments.
 */
#include "shell/automation/DispatchNames.h"

namespace kora {

std::optional<int> DispatchNames::DispidOf(std::string_view name) {
    constexpr std::string_view kName = "CancelEvent";
    if (name.size() != kName.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only ASCII letters are folded, so "cancelevent" and "CANCELEVENT" both give 1.
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(name[i]) != lower(kName[i])) {
            return std::nullopt;
        }
    }
    return kCancelEvent;
}

const char* DispatchNames::CancelEventArgumentName(int index) {
    static constexpr const char* kNames[] = {"station", "date", "time"};
    // An index outside 0 to 2 gives an empty name.
    return index >= 0 && index < kCancelEventArguments ? kNames[index] : "";
}

} // namespace kora

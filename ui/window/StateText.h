#pragma once

#include <QString>

namespace kora {

// The name of an event's state as the list and the Change Event dialog show it, in the
// user's language: "expired", "on", "off", "active"; "state N" for a number a damaged
// file may hold.
class StateText {
public:
    static QString Of(int state);
    static constexpr int kNamedStates = 4;
};

} // namespace kora

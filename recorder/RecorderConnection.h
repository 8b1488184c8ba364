#pragma once

#include "recorder/IRecorderBus.h"

#include <string>

namespace kora {

// A connection to one running recorder instance, bound to the process that ran it when
// the connection was made. An empty connection (no instance) skips every call.
class RecorderConnection {
public:
    enum class ResultType { boolean, i2 };

    RecorderConnection(IRecorderBus& bus, std::string owner)
        : m_bus(bus), m_owner(std::move(owner)) {}

    bool IsEmpty() const { return m_owner.empty(); }
    const std::string& Owner() const { return m_owner; }

    // One call; its result must change to `resultType` and is then dropped. Throws
    // RecorderError when the call or the change fails. No call when empty.
    void InvokeHelper(std::int32_t dispid, ResultType resultType,
                      const std::vector<std::int32_t>& arguments);

private:
    IRecorderBus& m_bus;
    std::string m_owner;
};

} // namespace kora

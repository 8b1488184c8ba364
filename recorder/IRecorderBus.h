#pragma once

#include "recorder/RecorderValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// The recorder as far as the bus knows it: who runs it, whether it can be started, and
// calls by dispatch identifier to one running instance.
class IRecorderBus {
public:
    virtual ~IRecorderBus() = default;

    // The bus's unique name of the process that runs the recorder now; empty when none
    // does (or the bus cannot tell). Never throws.
    virtual std::string RecorderOwner() = 0;
    // Whether the bus can start the recorder on request. Never throws.
    virtual bool RecorderActivatable() = 0;
    // Starts the recorder and returns the unique name of the process that then runs it;
    // empty when the start failed. Never throws.
    virtual std::string LaunchRecorder() = 0;
    // One call, arguments in their natural order, to the instance `owner`. Throws
    // RecorderError when the call fails (error answer, no answer in time, gone).
    virtual RecorderValue Invoke(const std::string& owner, std::int32_t dispid,
                                 const std::vector<std::int32_t>& arguments) = 0;
};

} // namespace kora

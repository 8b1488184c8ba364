#pragma once

namespace kora {

// Where the recorder answers on the session bus, and its calls.
struct RecorderBusNames {
    static constexpr const char* kService = "Koravia.Application";
    static constexpr const char* kPath = "/Koravia/Application";
    static constexpr const char* kInterface = "Koravia.Automation";
    static constexpr const char* kInvoke = "Invoke";
    static constexpr const char* kGetIDsOfNames = "GetIDsOfNames";
};

} // namespace kora

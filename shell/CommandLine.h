#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// The program's command line, parsed once at start.
struct CommandLine {
    enum Mode { run, help, version, dump, checkEvent };

    static constexpr std::int32_t kDefaultEpgOffset = 2;

    Mode mode = run;
    bool json = false;
    std::int32_t epgOffset = kDefaultEpgOffset; // --offset H, hours
    std::vector<std::string> files;             // positional arguments, in order
    std::string error;                          // non-empty when the line is not understood

    static CommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};

} // namespace kora

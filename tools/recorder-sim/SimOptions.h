#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kora::sim {

// How the stand-in behaves, from its command line.
struct SimOptions {
    std::string logPath;                         // empty: standard output
    std::map<std::int32_t, std::string> failing; // dispid -> error message
    std::set<std::int32_t> wrongType;            // answered with a text
    std::set<std::int32_t> hanging;              // never answered
    int delayMs = 0;                             // before every answer
    long exitAfter = 0;                          // exit after this many calls; 0: never
    bool help = false;
    std::string error;

    static SimOptions Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};

} // namespace kora::sim

#pragma once

#include <map>
#include <string>
#include <vector>

namespace kora::test {

struct ProcessResult {
    int exitCode = -1; // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs a program to its end and collects what it wrote. `environment` entries are set
// (an empty value removes the variable) on top of this process's environment. With a
// `stdoutPath` the program's standard output goes to that file (such as /dev/full)
// instead of being collected.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         const std::string& stdoutPath = {});

} // namespace kora::test

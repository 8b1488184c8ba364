#pragma once

#include <cstdio>
#include <string>

namespace kora::sim {

// One line per call, "<monotonic ms> <text>", flushed at once so that a reader sees
// every call as soon as it has arrived.
class CallLog {
public:
    // Empty path: standard output.
    explicit CallLog(const std::string& path);
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    void Write(const std::string& text);

    static long long MonotonicMilliseconds();

private:
    std::FILE* m_file;
    bool m_owned;
};

} // namespace kora::sim

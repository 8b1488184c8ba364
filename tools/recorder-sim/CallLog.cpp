#include "tools/recorder-sim/CallLog.h"

#include <ctime>

namespace kora::sim {

CallLog::CallLog(const std::string& path)
    : m_file(path.empty() ? stdout : std::fopen(path.c_str(), "ae")), m_owned(!path.empty()) {}

CallLog::~CallLog() {
    if (m_owned && m_file != nullptr) {
        std::fclose(m_file);
    }
}

long long CallLog::MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void CallLog::Write(const std::string& text) {
    if (m_file == nullptr) {
        return;
    }
    std::fprintf(m_file, "%lld %s\n", MonotonicMilliseconds(), text.c_str());
    std::fflush(m_file);
}

} // namespace kora::sim

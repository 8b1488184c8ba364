#pragma once

#include "recorder/IRecorderBus.h"
#include "recorder/RecorderError.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kora::test {

// A recorder that is always running, in memory: it keeps the calls ("19 1101 28106",
// "14", "9 -1") and fails the dispids it is told to. Safe to call from a worker thread.
class FakeRecorderBus : public IRecorderBus {
public:
    std::string RecorderOwner() override { return ":1.7"; }
    bool RecorderActivatable() override { return false; }
    std::string LaunchRecorder() override { return {}; }
    RecorderValue Invoke(const std::string&, std::int32_t dispid,
                         const std::vector<std::int32_t>& arguments) override {
        std::string call = std::to_string(dispid);
        for (const std::int32_t argument : arguments) {
            call += ' '; // not " " + ...: GCC 12's -Wrestrict misreads that at -O3
            call += std::to_string(argument);
        }
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        if (const auto failing = failures.find(dispid); failing != failures.end()) {
            throw RecorderError(failing->second, "Koravia.Automation.Error.Exception");
        }
        return dispid == 19 ? RecorderValue::Boolean(true) : RecorderValue::Integer(0);
    }

    std::vector<std::string> Calls() {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::map<std::int32_t, std::string> failures; // set before calls are made

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

} // namespace kora::test

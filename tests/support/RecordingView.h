#pragma once

#include "core/IScheduleView.h"

#include <functional>
#include <stdexcept>

namespace kora::test {

// Counts refresh requests; can be told to fail the way a view does when the recorder
// call it makes fails.
class RecordingView : public IScheduleView {
public:
    void OnUpdate() override {
        ++updates;
        if (onUpdate) {
            onUpdate();
        }
        if (failWith) {
            throw std::runtime_error(failWith);
        }
    }

    int updates = 0;
    const char* failWith = nullptr;
    std::function<void()> onUpdate;
};

} // namespace kora::test

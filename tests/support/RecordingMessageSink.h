#pragma once

#include "core/IMessageSink.h"

#include <string>
#include <vector>

namespace kora::test {

// Keeps every message the code under test shows.
class RecordingMessageSink : public IMessageSink {
public:
    void ShowMessage(const std::string& text, Icon icon) override {
        messages.push_back(text);
        icons.push_back(icon);
    }

    std::vector<std::string> messages;
    std::vector<Icon> icons;
};

} // namespace kora::test

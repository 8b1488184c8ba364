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

    Answer AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return nextAnswer;
    }

    std::vector<std::string> messages;
    std::vector<Icon> icons;
    std::vector<std::string> questions;
    Answer nextAnswer = Answer::yes; // what the next question is answered
};

} // namespace kora::test

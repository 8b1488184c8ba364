#pragma once

#include <string>

namespace kora {

// Where messages to the user go. The desktop shows each as a modal message box with
// the caption "KoraScheduler" and an OK button; command-line modes print it; tests
// record it.
class IMessageSink {
public:
    enum class Icon { exclamation, information, stop, question };
    enum class Answer { yes, no };

    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::string& text, Icon icon = Icon::exclamation) = 0;
    // A question with the buttons Yes and No. Where nobody can answer (no windows) the
    // answer is yes.
    virtual Answer AskYesNo(const std::string& text) {
        (void)text;
        return Answer::yes;
    }
};

} // namespace kora

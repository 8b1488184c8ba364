#pragma once

#include "core/Text.h"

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
    // A composed message, shown in the words of the sink's language.
    void Show(const Text& text, Icon icon = Icon::exclamation) { ShowMessage(Words(text), icon); }
    // The message in the language of whoever reads this sink: English unless a sink knows
    // better.
    virtual std::string Words(const Text& text) const { return text.English(); }
    // A question with the buttons Yes and No. Where nobody can answer (no windows) the
    // answer is yes.
    virtual Answer AskYesNo(const std::string& text) {
        (void)text;
        return Answer::yes;
    }
};

} // namespace kora

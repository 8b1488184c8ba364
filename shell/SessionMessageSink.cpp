/*
 * Routes messages to the front end's sink until SessionEnds is called, then to standard error, and
 * from then on answers every question no.
 */
#include "shell/SessionMessageSink.h"

namespace kora {

void SessionMessageSink::ShowMessage(const std::string& text, Icon icon) {
    if (m_ending) {
        m_err.ShowMessage(text, icon);
    } else {
        m_shown->ShowMessage(text, icon);
    }
}

IMessageSink::Answer SessionMessageSink::AskYesNo(const std::string& text) {
    return m_ending ? Answer::no : m_shown->AskYesNo(text);
}

} // namespace kora

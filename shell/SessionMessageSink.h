#pragma once

#include "core/IMessageSink.h"
#include "shell/HeadlessMessageSink.h"

#include <iosfwd>

namespace kora {

// A front end's messages as everything else holds them: passed on to where the front end
// shows them (message boxes, or a test's sink) until the session ends; from then on they
// are lines on standard error, since nobody can answer a box while the session goes and
// a box would hold up the exit.
class SessionMessageSink : public IMessageSink {
public:
    SessionMessageSink(IMessageSink& shown, std::ostream& err) : m_shown(&shown), m_err(err) {}

    void ShowMessage(const std::string& text, Icon icon) override;
    std::string Words(const Text& text) const override { return m_shown->Words(text); }
    // No question is asked once the session ends: the answer is no.
    Answer AskYesNo(const std::string& text) override;

    void ShowWith(IMessageSink& shown) { m_shown = &shown; }
    void SessionEnds() { m_ending = true; }

private:
    IMessageSink* m_shown;
    HeadlessMessageSink m_err;
    bool m_ending = false;
};

} // namespace kora

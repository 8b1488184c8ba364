#pragma once

#include "core/IMessageSink.h"

#include <iosfwd>

namespace kora {

// Messages of the scheduler running without windows (a recording box, a user service):
// what would be a message box is one line on standard error, "KoraScheduler: " and the
// text with its lines joined by "; ", made safe for a terminal or a journal.
class HeadlessMessageSink : public IMessageSink {
public:
    explicit HeadlessMessageSink(std::ostream& out) : m_out(out) {}
    void ShowMessage(const std::string& text, Icon icon) override;

    static std::string OneLine(const std::string& text);

private:
    std::ostream& m_out;
};

} // namespace kora

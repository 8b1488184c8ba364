#pragma once

#include "core/IMessageSink.h"

#include <iosfwd>

namespace kora {

// Messages of the command-line modes on a stream (standard error): the program's prefix,
// then the text as it stands but made safe for a terminal, and a line feed at the end.
class ConsoleMessageSink : public IMessageSink {
public:
    explicit ConsoleMessageSink(std::ostream& out) : m_out(out) {}
    void ShowMessage(const std::string& text, Icon icon) override;
    std::string Words(const Text& text) const override;

private:
    std::ostream& m_out;
};

} // namespace kora

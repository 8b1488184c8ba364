#pragma once

#include "core/IMessageSink.h"

#include <iosfwd>

namespace kora {

// Messages of the command-line modes: each is written to a stream (standard error) as
// it stands, followed by a line feed when it does not end with one.
class ConsoleMessageSink : public IMessageSink {
public:
    explicit ConsoleMessageSink(std::ostream& out) : m_out(out) {}
    void ShowMessage(const std::string& text, Icon icon) override;

private:
    std::ostream& m_out;
};

} // namespace kora

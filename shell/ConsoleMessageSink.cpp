#include "shell/ConsoleMessageSink.h"

#include <ostream>

namespace kora {

void ConsoleMessageSink::ShowMessage(const std::string& text, Icon) {
    m_out << text;
    if (text.empty() || text.back() != '\n') {
        m_out << '\n';
    }
    m_out.flush();
}

} // namespace kora

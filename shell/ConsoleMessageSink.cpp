#include "shell/ConsoleMessageSink.h"

#include "shell/cli/ConsoleText.h"

#include <ostream>

namespace kora {

void ConsoleMessageSink::ShowMessage(const std::string& text, Icon) {
    std::string shown = ConsoleText::Printable(text);
    if (shown.empty() || shown.back() != '\n') {
        shown += '\n';
    }
    m_out << ConsoleText::kPrefix << shown;
    m_out.flush();
}

} // namespace kora

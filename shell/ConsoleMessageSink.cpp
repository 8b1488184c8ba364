/*
 * Writes the command-line modes' messages to one stream, each made printable and prefixed and
 * ending in a line feed, and turns texts into words with TranslatedText; the icon is ignored.
 */
#include "shell/ConsoleMessageSink.h"

#include "shell/TranslatedText.h"
#include "shell/cli/ConsoleText.h"

#include <ostream>

namespace kora {

std::string ConsoleMessageSink::Words(const Text& text) const {
    return TranslatedText(text);
}

void ConsoleMessageSink::ShowMessage(const std::string& text, Icon) {
    std::string shown = ConsoleText::Printable(text);
    if (shown.empty() || shown.back() != '\n') {
        shown += '\n';
    }
    m_out << ConsoleText::kPrefix << shown;
    m_out.flush();
}

} // namespace kora

#include "shell/HeadlessMessageSink.h"

#include "shell/ConsoleText.h"

#include <ostream>
#include <sstream>

namespace kora {

std::string HeadlessMessageSink::OneLine(const std::string& text) {
    std::istringstream lines(ConsoleText::Printable(text));
    std::string line;
    std::string joined;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            continue;
        }
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        joined += (joined.empty() ? "" : "; ") + line;
    }
    return joined;
}

void HeadlessMessageSink::ShowMessage(const std::string& text, Icon) {
    // One write: standard error is shared with the desktop tools started at launch, and
    // a line written in pieces can be split by theirs.
    const std::string line = std::string(ConsoleText::kPrefix) + OneLine(text) + "\n";
    m_out.write(line.data(), static_cast<std::streamsize>(line.size()));
    m_out.flush();
}

} // namespace kora

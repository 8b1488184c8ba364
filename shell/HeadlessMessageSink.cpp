#include "shell/HeadlessMessageSink.h"

#include "core/Utf8.h"
#include "shell/TranslatedText.h"
#include "shell/cli/ConsoleText.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace kora {
namespace {

// Lines remembered at once: distinct lines are few unless something floods, and a flood
// of distinct lines has nothing to count.
constexpr std::size_t kRemembered = 64;

} // namespace

HeadlessMessageSink::~HeadlessMessageSink() {
    Flush();
}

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
    // A message may quote whatever a file or a caller brought: one line stays readable.
    if (joined.size() > kLongestLine) {
        const std::size_t whole = joined.size();
        joined.resize(Utf8::CutBefore(joined, kLongestLine));
        joined += "... (" + std::to_string(whole) + " bytes)";
    }
    return joined;
}

std::string HeadlessMessageSink::Words(const Text& text) const {
    return TranslatedText(text);
}

void HeadlessMessageSink::ShowMessage(const std::string& text, Icon) {
    const auto now = m_clock();
    Close(now);
    std::string line = OneLine(text);
    const auto same = std::find_if(m_shown.begin(), m_shown.end(),
                                   [&line](const Shown& shown) { return shown.line == line; });
    if (same != m_shown.end()) {
        ++same->repeats;
        return;
    }
    Write(line);
    if (m_shown.size() == kRemembered) {
        if (m_shown.front().repeats != 0) {
            Write(m_shown.front().line + " (and " + std::to_string(m_shown.front().repeats) +
                  " more like it)");
        }
        m_shown.erase(m_shown.begin());
    }
    m_shown.push_back({std::move(line), now, 0});
}

void HeadlessMessageSink::Flush() {
    CloseUntil(m_shown.end());
}

void HeadlessMessageSink::Close(std::chrono::steady_clock::time_point now) {
    CloseUntil(std::find_if(m_shown.begin(), m_shown.end(), [now](const Shown& shown) {
        return now - shown.first < kRepeatWindow;
    }));
}

void HeadlessMessageSink::CloseUntil(std::vector<Shown>::iterator open) {
    for (auto closed = m_shown.begin(); closed != open; ++closed) {
        if (closed->repeats != 0) {
            Write(closed->line + " (and " + std::to_string(closed->repeats) + " more like it)");
        }
    }
    m_shown.erase(m_shown.begin(), open);
}

void HeadlessMessageSink::Write(const std::string& line) {
    // One write: standard error is shared with the desktop tools started at launch, and
    // a line written in pieces can be split by theirs.
    const std::string whole = std::string(ConsoleText::kPrefix) + line + "\n";
    m_out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    m_out.flush();
}

} // namespace kora

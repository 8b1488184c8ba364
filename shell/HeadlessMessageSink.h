#pragma once

#include "core/IMessageSink.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kora {

// Messages of the scheduler running without windows (a recording box, a user service):
// what would be a message box is one line on standard error, "KoraScheduler: " and the
// text with its lines joined by "; ", made safe for a terminal or a journal.
//
// The same line again within kRepeatWindow of its first showing is not written but
// counted (one Open of 200 URIs that fail alike would write 200 lines): when the window
// has passed, the next message, Flush or the end of the sink writes the line once more
// with "(and N more like it)". The first of each line is always written at once.
class HeadlessMessageSink : public IMessageSink {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kRepeatWindow{10};

    explicit HeadlessMessageSink(std::ostream& out, Clock clock = &std::chrono::steady_clock::now)
        : m_out(out), m_clock(std::move(clock)) {}
    ~HeadlessMessageSink() override;
    HeadlessMessageSink(const HeadlessMessageSink&) = delete;
    HeadlessMessageSink& operator=(const HeadlessMessageSink&) = delete;

    void ShowMessage(const std::string& text, Icon icon) override;
    std::string Words(const Text& text) const override;
    // Writes the counts of repeats now, the windows still open included.
    void Flush();

    // The text on one line, at most kLongestLine bytes of it (then "... (N bytes)").
    static std::string OneLine(const std::string& text);
    static constexpr std::size_t kLongestLine = 2000;

private:
    struct Shown {
        std::string line;
        std::chrono::steady_clock::time_point first;
        std::size_t repeats = 0;
    };

    void Write(const std::string& line);
    // Writes the counts of the lines whose window closed before `now` and forgets them.
    void Close(std::chrono::steady_clock::time_point now);
    void CloseUntil(std::vector<Shown>::iterator open);

    std::ostream& m_out;
    Clock m_clock;
    std::vector<Shown> m_shown; // oldest first
};

} // namespace kora

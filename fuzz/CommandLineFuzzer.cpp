// The command line: any words give either an error for the usage message or a line whose
// mode has what the mode needs (one event file for --check-event, three values for
// --cancel, ...), since the modes take those without checking again. What is printed
// about the words is safe for a terminal.
//
// Input: the arguments, separated by zero bytes (an argument never holds one).
#include "core/Utf8.h"
#include "fuzz/FuzzExpect.h"
#include "shell/CommandLine.h"
#include "shell/HeadlessMessageSink.h"
#include "shell/cli/ConsoleText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kora::CommandLine;

// Valid UTF-8 without a control character besides the line feed (when allowed).
void CheckPrintable(std::string_view text, bool lineFeeds) {
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t length = kora::Utf8::DecodeOne(text, cp);
        FUZZ_EXPECT(length > 0);
        FUZZ_EXPECT(cp >= 0x20 || (cp == '\n' && lineFeeds));
        FUZZ_EXPECT(cp != 0x7F && (cp < 0x80 || cp > 0x9F));
        text.remove_prefix(length);
    }
}

// A FILE word comes from the line: a word itself, or the value of --dump= or
// --check-event= (the option's name in any letter case).
bool FromLine(const std::string& file, const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [&file](const std::string& word) {
        if (word == file) {
            return true;
        }
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || word.compare(equals + 1, std::string::npos, file) != 0) {
            return false;
        }
        std::string name = word.substr(0, equals);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        return name == "--dump" || name == "--check-event";
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!input.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t zero = input.find('\0', start);
            arguments.emplace_back(input.substr(start, zero - start));
            if (zero == std::string_view::npos) {
                break;
            }
            start = zero + 1;
        }
    }

    const CommandLine line = CommandLine::Parse(arguments);
    FUZZ_EXPECT(line.trayMode == CommandLine::HasTraySwitch(arguments));
    for (const std::string& file : line.files) {
        FUZZ_EXPECT(FromLine(file, arguments));
    }

    // What the program prints about the words: the error after "KoraScheduler: ", and
    // messages without windows as one line.
    CheckPrintable(kora::ConsoleText::Printable(line.error), true);
    CheckPrintable(kora::HeadlessMessageSink::OneLine(std::string(input)), false);

    if (!line.error.empty() || line.mode == CommandLine::help ||
        line.mode == CommandLine::version) {
        return 0;
    }
    const CommandLine::Mode mode = line.mode;
    FUZZ_EXPECT(!line.json || mode == CommandLine::dump || mode == CommandLine::list ||
                mode == CommandLine::journal);
    FUZZ_EXPECT(!line.headless || mode == CommandLine::run);
    FUZZ_EXPECT(mode != CommandLine::dump || line.files.size() <= 1);
    FUZZ_EXPECT(mode != CommandLine::checkEvent || line.files.size() == 1);
    FUZZ_EXPECT(mode == CommandLine::run || mode == CommandLine::dump ||
                mode == CommandLine::checkEvent || line.files.empty());
    FUZZ_EXPECT(line.cancelArguments.size() == (mode == CommandLine::cancel ? 3u : 0u));
    FUZZ_EXPECT(mode == CommandLine::testWake
                    ? line.wakeSeconds >= 1 && line.wakeSeconds <= CommandLine::kLongestWakeTest
                    : line.wakeSeconds == 0);
    FUZZ_EXPECT(mode == CommandLine::checkEvent ||
                line.epgOffset == CommandLine::kDefaultEpgOffset);
    return 0;
}

#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(CommandLine, Modes) {
    const struct {
        std::vector<std::string> args;
        CommandLine::Mode mode;
        bool json;
        std::vector<std::string> files;
    } cases[] = {
        {{}, CommandLine::run, false, {}},
        {{"--help"}, CommandLine::help, false, {}},
        {{"-h"}, CommandLine::help, false, {}},
        {{"--version"}, CommandLine::version, false, {}},
        {{"--dump"}, CommandLine::dump, false, {}},
        {{"--dump", "x.tvpi"}, CommandLine::dump, false, {"x.tvpi"}},
        {{"--json", "--dump", "x.tvpi"}, CommandLine::dump, true, {"x.tvpi"}},
        {{"--dump", "--", "--odd-name"}, CommandLine::dump, false, {"--odd-name"}},
        {{"--dump", "--help"}, CommandLine::help, false, {}},
        {{"--dump=x.tvpi", "--json"}, CommandLine::dump, true, {"x.tvpi"}},
        {{"--check-event=e.tvpi", "--offset=-3"}, CommandLine::checkEvent, false, {"e.tvpi"}},
    };
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::Parse(c.args);
        EXPECT_TRUE(line.error.empty()) << line.error;
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.files, c.files);
    }
}

TEST(CommandLine, Mistakes) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                                 {"--json"},
                                                 {"--dump", "a", "b"},
                                                 {"--dump=a", "b"},
                                                 {"--dump", "--json=yes"},
                                                 {"--check-event=a", "--offset="}}) {
        EXPECT_FALSE(CommandLine::Parse(args).error.empty()) << args.front();
    }
}

} // namespace
} // namespace kora

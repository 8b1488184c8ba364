// The texts that reach the scheduler from outside: the open command, method names,
// automation arguments, file URIs, and what the scheduler writes about them.
#include "recorder/RecorderError.h"
#include "recorder/VariantChange.h"
#include "shell/HeadlessMessageSink.h"
#include "shell/Registration.h"
#include "shell/automation/DispatchNames.h"
#include "shell/automation/OpenCommand.h"
#include "shell/dbus/ApplicationAdaptor.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>

namespace kora {
namespace {

// The expected paths are the text less its first seven and last three characters. For example,
// "[Open(C:\x.tvpi)]" loses "[Open(C" and "i)]". A text that does not begin with "[Open(" exactly
// gives no path.
TEST(OpenCommand, CutsByPositionAsTheDesktopHandlerDoes) {
    const struct {
        std::string text;
        std::optional<std::string> path;
    } cases[] = {
        {"[Open(\"/home/me/x.tvpi\")]", "/home/me/x.tvpi"},
        {"[Open(\"C:\\x.tvpi\")]", "C:\\x.tvpi"},
        {"[Open(C:\\x.tvpi)]", ":\\x.tvp"}, // no quotes looked for: first and last lost
        {"[Open(\"a b\")] ", "a b\""},
        {"[Open(\"\")]", ""},
        {"[Open(\"x\")", ""}, // 10 characters or fewer: an empty path
        {"[Open(", ""},
        {"[open(\"/x.tvpi\")]", std::nullopt},
        {" [Open(\"/x.tvpi\")]", std::nullopt},
        {"", std::nullopt},
        {"[Close(\"/x.tvpi\")]", std::nullopt},
        {std::string("[Open(\"/a\0b\")]", 14), std::string("/a\0b", 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenCommand::Path(c.text), c.path) << c.text;
    }
}

TEST(DispatchNames, CancelEventInAnyCaseIsOne) {
    for (const char* name : {"CancelEvent", "cancelevent", "CANCELEVENT", "cAnCeLeVeNt"}) {
        // Any mix of case finds the name. Spaces, a prefix or a longer name do not.
        EXPECT_EQ(DispatchNames::DispidOf(name), 1) << name;
    }
    for (const char* name : {"", "Cancel", "CancelEvents", "CancelEvent ", "Invoke"}) {
        EXPECT_EQ(DispatchNames::DispidOf(name), std::nullopt) << name;
    }
}

TEST(VariantChange, ToTextAsVariantChangeTypeWould) {
    const struct {
        RecorderValue value;
        const char* text;
    } cases[] = {
        {RecorderValue::Text("20:15"), "20:15"},  {RecorderValue::Integer(20040606), "20040606"},
        {RecorderValue::Integer(-5), "-5"},       {RecorderValue::Real(20040606.0), "20040606"},
        {RecorderValue::Real(1.5), "1.5"},        {RecorderValue::Real(0.1 + 0.2), "0.3"},
        {RecorderValue::Real(1e21), "1E+21"},     {RecorderValue::Boolean(true), "True"},
        {RecorderValue::Boolean(false), "False"}, {RecorderValue{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VariantChange::ToText(c.value), c.text);
    }
    // A value of any other kind is not turned into text; ToText throws instead.
    EXPECT_THROW(VariantChange::ToText(RecorderValue::Other("a(ii)")), RecorderError);
}

TEST(ApplicationAdaptor, LocalPathsOfFileUris) {
    const struct {
        const char* uri;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///home/me/e.tvpi", "/home/me/e.tvpi"},
        {"file:///home/me/Das%20Erste%20%2B%201.tvpi", "/home/me/Das Erste + 1.tvpi"},
        {"file:///tmp/%C3%BC.tvpi", "/tmp/\xC3\xBC.tvpi"},
        {"file:///tmp/%FF.tvpi", "/tmp/\xFF.tvpi"}, // not UTF-8: the bytes survive
        {"file://localhost/tmp/e.tvpi", "/tmp/e.tvpi"},
        {"file://otherhost/tmp/e.tvpi", std::nullopt},
        {"file:///home/me/e.tvpi%00.txt", std::nullopt}, // the system would open e.tvpi
        {"file:e.tvpi", std::nullopt},                   // relative to whatever folder
        {"file://localhost", std::nullopt},
        {"https://example.org/e.tvpi", std::nullopt},
        {"/tmp/e.tvpi", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationAdaptor::LocalPath(QString::fromUtf8(c.uri)), c.path) << c.uri;
    }
}

TEST(HeadlessMessageSink, OneLineWithoutControlCharacters) {
    // Line breaks become "; " and lines that would be empty are dropped. A bell and tab inside a
    // line come out as spaces.
    EXPECT_EQ(HeadlessMessageSink::OneLine("/x/e.tvpi: No such file or directory\nError\n\a\tCode "
                                           "= 80004003\n\a\tCode meaning = Invalid pointer"
                                           "\a\tSource = (null)\n\a\tDescription = (null)\n"),
              "/x/e.tvpi: No such file or directory; Error; Code = 80004003; Code meaning = "
              "Invalid pointer    Source = (null); Description = (null)");
    // The escape character is written out as text, so a terminal does not act on it.
    EXPECT_EQ(HeadlessMessageSink::OneLine("Tuner \x1b[2Jbusy"), "Tuner \\x1b[2Jbusy");
    EXPECT_EQ(HeadlessMessageSink::OneLine("\n\n"), "");
    // A station of 300 KB makes a readable line, cut at a whole character, saying how long.
    const std::string huge = "Recording missed: " + std::string(300000, 'x') + "\xC3\xA4 end";
    const std::string line = HeadlessMessageSink::OneLine(huge);
    // The allowance above kLongestLine leaves room for the "... (N bytes)" ending.
    EXPECT_LE(line.size(), HeadlessMessageSink::kLongestLine + 32);
    EXPECT_EQ(line.rfind("Recording missed: xxx", 0), 0u);
    EXPECT_TRUE(line.ends_with("... (300024 bytes)")) << line.substr(line.size() - 40);
    // "Noted: " is 7 bytes, so the x's end at kLongestLine - 1. A cut at kLongestLine would split
    // the first two-byte character. Expecting "x..." shows the cut falls before it.
    const std::string cut = "Noted: " + std::string(HeadlessMessageSink::kLongestLine - 8, 'x') +
                            "\xC3\xA4\xC3\xA4 and more";
    EXPECT_TRUE(HeadlessMessageSink::OneLine(cut).find("x...") != std::string::npos)
        << "not in the middle of a character";
}

// A path a caller hands over is opened only when it is a full path: a relative one would
// be looked up from the scheduler's working folder, which the caller knows nothing of.
TEST(OpenCommand, RefusesWhatIsNotAFullPath) {
    const std::string longName(300, 'x');
    const struct {
        std::string path;
        std::optional<std::string> refusal;
    } cases[] = {
        {"/home/me/x.tvpi", std::nullopt},
        {"/", std::nullopt},
        {"", "The open command names no file."},
        {"x.tvpi",
         "x.tvpi: not a full path. Event files are opened by their full path, beginning with /."},
        {"../x.tvpi", "../x.tvpi: not a full path. Event files are opened by their full path, "
                      "beginning with /."},
        {"C:\\x.tvpi", "C:\\x.tvpi: not a full path. Event files are opened by their full path, "
                       "beginning with /."},
        {longName, std::string(200, 'x') + "...: not a full path. Event files are opened by their "
                                           "full path, beginning with /."},
    };
    for (const auto& c : cases) {
        const auto refusal = OpenCommand::Refusal(c.path);
        EXPECT_EQ(refusal ? std::optional(refusal->English()) : std::nullopt, c.refusal) << c.path;
    }
}

// The same line again within the window is counted, not written; the count follows when
// the window has passed (with the next message) or at the end.
TEST(HeadlessMessageSink, RepeatedLinesAreCountedNotWritten) {
    std::ostringstream out;
    auto now = std::chrono::steady_clock::time_point{};
    {
        // The clock is a lambda over now, so the test moves time by hand.
        HeadlessMessageSink sink(out, [&now] { return now; });
        // Of 200 identical lines only the first is written. The other 199 are counted.
        for (int i = 0; i < 200; ++i) {
            sink.ShowMessage("/x/e.tvpi: No such file", IMessageSink::Icon::exclamation);
        }
        // A different line does not write out the pending count while the window is open.
        sink.ShowMessage("Tuner busy", IMessageSink::Icon::exclamation);
        EXPECT_EQ(out.str(), "KoraScheduler: /x/e.tvpi: No such file\n"
                             "KoraScheduler: Tuner busy\n");
        now += HeadlessMessageSink::kRepeatWindow;
        // After the window, the next message first writes the count it held, then itself.
        sink.ShowMessage("Tuner busy", IMessageSink::Icon::exclamation);
        EXPECT_EQ(out.str(), "KoraScheduler: /x/e.tvpi: No such file\n"
                             "KoraScheduler: Tuner busy\n"
                             "KoraScheduler: /x/e.tvpi: No such file (and 199 more like it)\n"
                             "KoraScheduler: Tuner busy\n");
        // This repeat falls in the new window. Only the sink's destruction at the closing brace
        // writes its count, which the check after the block sees.
        sink.ShowMessage("Tuner busy", IMessageSink::Icon::exclamation);
    }
    EXPECT_EQ(out.str(), "KoraScheduler: /x/e.tvpi: No such file\n"
                         "KoraScheduler: Tuner busy\n"
                         "KoraScheduler: /x/e.tvpi: No such file (and 199 more like it)\n"
                         "KoraScheduler: Tuner busy\n"
                         "KoraScheduler: Tuner busy (and 1 more like it)\n");
}

TEST(Registration, ExecLinesQuoteWhatTheirParsersWouldSplit) {
    EXPECT_EQ(Registration::DBusExecArgument("/usr/bin/KoraScheduler"), "/usr/bin/KoraScheduler");
    EXPECT_EQ(Registration::DBusExecArgument("/opt/My Apps/KoraScheduler"),
              "\"/opt/My Apps/KoraScheduler\"");
    EXPECT_EQ(Registration::DBusExecArgument("/opt/a\"b$c`d\\e/K"),
              "\"/opt/a\\\"b\\$c\\`d\\\\e/K\"");
    // A % alone is also enough to quote the path.
    EXPECT_EQ(Registration::DBusExecArgument("/opt/100%/K"), "\"/opt/100%/K\"");
}

} // namespace
} // namespace kora

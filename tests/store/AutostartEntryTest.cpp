/*
 * Tests the autostart desktop entry. It checks where the entry is written and what it holds, and
 * that an Exec line built from awkward paths parses back to exactly the path plus /tray. It also
 * checks that saving the settings writes or removes the entry according to AutoStart. A failed
 * write is reported with the entry's path while the options are still saved. ExecArguments and
 * ExecValue parse the written text on their own, and desktop-file-validate checks the files too
 * when it is installed.
 */
#include "store/AutostartEntry.h"

#include "store/CSfxSettings.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kora {
namespace {

using test::TempFolder;

// Undoes a desktop entry's Exec value the way launchers do: the string escapes, then
// the field codes (only %% here), then the quoting, into its arguments.
std::vector<std::string> ExecArguments(const std::string& value) {
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash with a following character is a string escape: n, t, r and s become a line
        // feed, tab, carriage return and space, and any other character stands for itself, so two
        // backslashes give one. A trailing lone backslash is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 'n'   ? '\n'
                         : next == 't' ? '\t'
                         : next == 'r' ? '\r'
                         : next == 's' ? ' '
                                       : next;
        } else if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            unescaped += '%';
            ++i;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        // Inside quotes, spaces belong to the argument and a backslash takes the next character
        // literally, so a backslash before a quote gives a quote.
        if (quoted) {
            if (c == '\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            // Setting any on an opening quote means a pair of quotes with nothing between them
            // still yields an empty argument.
            quoted = any = true;
        } else if (c == ' ') {
            // Only spaces separate arguments. A run of spaces adds no empty argument because any
            // is already false after the first.
            if (any) {
                arguments.push_back(current);
            }
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) {
        arguments.push_back(current);
    }
    return arguments;
}

// Takes the text after the first line starting with "Exec=" up to the next line feed. The key must
// be present and not on the first line, because the search looks for a preceding line feed.
std::string ExecValue(const std::string& content) {
    const auto start = content.find("\nExec=");
    const auto end = content.find('\n', start + 1);
    return content.substr(start + 6, end - start - 6);
}

TEST(AutostartEntry, ContentAndPlace) {
    TempFolder temp;
    test::ScopedEnvironment env;
    env.Set("XDG_CONFIG_HOME", temp.path());
    // With XDG_CONFIG_HOME pointed at the temporary folder, the entry lands in its autostart
    // subfolder, as checked next.
    AutostartEntry entry = AutostartEntry::ForUser("/usr/bin/KoraScheduler");
    EXPECT_TRUE(entry.Write().Ok());
    const std::string path = temp.path() + "/autostart/org.koravia.KoraScheduler.desktop";
    EXPECT_EQ(entry.Path(), path);
    const std::string content = TempFolder::ReadFile(path);
    EXPECT_EQ(content.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(content.find("\nName=Koravia Scheduler\n"), std::string::npos);
    EXPECT_NE(content.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(content.find("\nExec=/usr/bin/KoraScheduler /tray\n"), std::string::npos);
    EXPECT_TRUE(entry.Remove().Ok());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(entry.Remove().Ok()); // already gone: nothing happens
}

TEST(AutostartEntry, AwkwardPathsParseBackToThemselves) {
    TempFolder temp;
    // The parse-back checks run everywhere; the external validation only runs where the validator
    // exists.
    const bool haveValidator = std::filesystem::exists("/usr/bin/desktop-file-validate");
    for (const std::string path :
         {"/opt/Kora Scheduler/KoraScheduler", "/home/a\"b/$HOME/`x`/KoraScheduler",
          "/srv/back\\slash/100%/KoraScheduler", "/tmp/it's (new)/Kora;Scheduler",
          "/tmp/tab\there/KoraScheduler", "/plain/path/KoraScheduler"}) {
        // The two-argument constructor takes the folder directly, so no environment variable is
        // needed here.
        AutostartEntry entry(temp.path(), path);
        const std::string content = entry.Content();
        const std::vector<std::string> arguments = ExecArguments(ExecValue(content));
        // Exactly two arguments means quoting kept every space, tab, quote and semicolon of the
        // path inside the first one.
        ASSERT_EQ(arguments.size(), 2u) << ExecValue(content);
        EXPECT_EQ(arguments[0], path) << ExecValue(content);
        EXPECT_EQ(arguments[1], "/tray");
        if (haveValidator) {
            ASSERT_TRUE(entry.Write().Ok());
            const auto result = test::RunProcess("/usr/bin/desktop-file-validate", {entry.Path()});
            EXPECT_EQ(result.exitCode, 0) << path << "\n" << result.out << result.err;
            EXPECT_EQ(result.out.find("error"), std::string::npos) << result.out;
        }
    }
}

TEST(AutostartEntry, FollowsAutoStartWhenTheOptionsAreSaved) {
    TempFolder temp;
    AutostartEntry entry(temp.path(), "/usr/bin/KoraScheduler");
    test::MemoryProfile profile;
    { CSfxSettings settings(profile, nullptr, &entry); }
    EXPECT_FALSE(std::filesystem::exists(entry.Path())) << "only a save writes the entry";
    EXPECT_TRUE(CSfxSettings(profile, nullptr, &entry).Save().Ok()); // defaults: AutoStart 1
    EXPECT_TRUE(std::filesystem::exists(entry.Path()));
    {
        CSfxSettings settings(profile, nullptr, &entry);
        settings.m_bAutoStart = 0;
        EXPECT_TRUE(settings.Save().Ok());
    }
    EXPECT_FALSE(std::filesystem::exists(entry.Path()));
    // Turning AutoStart off both removes the entry file and stores 0 in the profile.
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "AutoStart"})), 0);
    {
        CSfxSettings settings(profile, nullptr, &entry);
        settings.m_bAutoStart = 5; // any non-zero value
        EXPECT_TRUE(settings.Save().Ok());
    }
    EXPECT_TRUE(std::filesystem::exists(entry.Path()));
}

TEST(AutostartEntry, AFolderThatCannotBeWrittenIsToldAndLeftAsItWas) {
    TempFolder temp;
    // A plain file named autostart stands where the folder must be created, so writing the entry
    // has to fail.
    TempFolder::WriteFile(temp.File("autostart"), "not a folder");
    AutostartEntry entry(temp.path(), "/usr/bin/KoraScheduler");
    const Result written = entry.Write();
    EXPECT_FALSE(written.Ok());
    EXPECT_NE(written.Error().find(entry.Path()), std::string::npos) << written.Error();
    EXPECT_TRUE(entry.Remove().Ok()) << "there is no entry to remove";
    EXPECT_EQ(TempFolder::ReadFile(temp.File("autostart")), "not a folder");
    // The options are saved even when the entry fails, and the failure is returned.
    test::MemoryProfile profile;
    CSfxSettings settings(profile, nullptr, &entry);
    settings.m_nTimeZone = 5;
    // Save returns the entry's failure unchanged, yet the time zone below is stored.
    EXPECT_EQ(settings.Save().Error(), written.Error());
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "TimeZone"})), 5);
    // An empty folder means there is no entry place at all; writing and removing both report
    // success.
    AutostartEntry nowhere("", "/usr/bin/KoraScheduler");
    EXPECT_TRUE(nowhere.Write().Ok());
    EXPECT_TRUE(nowhere.Remove().Ok());
}

} // namespace
} // namespace kora

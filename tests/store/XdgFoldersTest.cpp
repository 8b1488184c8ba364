/*
 * Checks the folder lookups against the XDG base-directory rules: the data and config folders come
 * from XDG_DATA_HOME and XDG_CONFIG_HOME when absolute and otherwise from HOME, and the system
 * data folders from the colon-separated XDG_DATA_DIRS with the standard pair as fallback.
 */
#include "store/XdgFolders.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(XdgFolders, FollowsTheXdgRules) {
    test::ScopedEnvironment env;
    env.Set("HOME", "/home/viewer");
    env.Set("XDG_DATA_HOME", "/data/viewer");
    EXPECT_EQ(XdgFolders::ScheduleFilePath(), "/data/viewer/KoraScheduler.tvpi");
    env.Set("XDG_DATA_HOME", "relative/path"); // not absolute: ignored
    EXPECT_EQ(XdgFolders::ScheduleFilePath(), "/home/viewer/.local/share/KoraScheduler.tvpi");
    env.Set("XDG_DATA_HOME", "");
    EXPECT_EQ(XdgFolders::ScheduleFilePath(), "/home/viewer/.local/share/KoraScheduler.tvpi");
    // Trailing slashes are dropped, but "/" stays the root, so the file is "/KoraScheduler.tvpi"
    // rather than "//KoraScheduler.tvpi".
    env.Set("XDG_DATA_HOME", "/data/viewer//");
    EXPECT_EQ(XdgFolders::ScheduleFilePath(), "/data/viewer/KoraScheduler.tvpi");
    env.Set("XDG_DATA_HOME", "/");
    EXPECT_EQ(XdgFolders::ScheduleFilePath(), "/KoraScheduler.tvpi");
    // A trailing slash on HOME is dropped too.
    env.Set("HOME", "/home/viewer/");
    env.Unset("XDG_DATA_HOME");
    EXPECT_EQ(XdgFolders::ApplicationDataFolder(), "/home/viewer/.local/share");

    env.Set("XDG_CONFIG_HOME", "/config/viewer");
    EXPECT_EQ(XdgFolders::ConfigFolder(), "/config/viewer");
    env.Set("XDG_CONFIG_HOME", "/config/viewer/");
    EXPECT_EQ(XdgFolders::ConfigFolder(), "/config/viewer");
    // A leading ~ is replaced by HOME, itself without its trailing slash.
    env.Set("XDG_CONFIG_HOME", "~/.config");
    EXPECT_EQ(XdgFolders::ConfigFolder(), "/home/viewer/.config");
}

TEST(XdgFolders, SystemDataFolders) {
    test::ScopedEnvironment env;
    const std::vector<std::string> standard = {"/usr/local/share", "/usr/share"};
    // Empty and relative entries are dropped and trailing slashes trimmed; when no absolute entry
    // is left, as with "relative/share", the standard pair is used.
    const struct {
        const char* value; // nullptr: unset
        std::vector<std::string> folders;
    } cases[] = {
        {nullptr, standard},
        {"", standard},
        {"/opt/kora/share/:/usr/share", {"/opt/kora/share", "/usr/share"}},
        {"relative/share::/usr/share//:", {"/usr/share"}},
        {"relative/share", standard},
    };
    for (const auto& c : cases) {
        if (c.value == nullptr) {
            env.Unset("XDG_DATA_DIRS");
        } else {
            env.Set("XDG_DATA_DIRS", c.value);
        }
        EXPECT_EQ(XdgFolders::SystemDataFolders(), c.folders) << (c.value ? c.value : "(unset)");
    }
}

} // namespace
} // namespace kora

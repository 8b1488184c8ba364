/*
 * Checks where the schedule file is placed: in XDG_DATA_HOME when that is an absolute path,
 * otherwise in HOME's .local/share.
 */
#include "store/UserDataFolder.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(UserDataFolder, FollowsTheXdgRules) {
    test::ScopedEnvironment env;
    env.Set("HOME", "/home/viewer");
    env.Set("XDG_DATA_HOME", "/data/viewer");
    EXPECT_EQ(UserDataFolder::ScheduleFilePath(), "/data/viewer/KoraScheduler.tvpi");
    env.Set("XDG_DATA_HOME", "relative/path"); // not absolute: ignored
    EXPECT_EQ(UserDataFolder::ScheduleFilePath(), "/home/viewer/.local/share/KoraScheduler.tvpi");
    // An empty value is handled like a relative one and takes the HOME fallback.
    env.Set("XDG_DATA_HOME", "");
    EXPECT_EQ(UserDataFolder::ScheduleFilePath(), "/home/viewer/.local/share/KoraScheduler.tvpi");
    env.Unset("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder::ApplicationDataFolder(), "/home/viewer/.local/share");
}

} // namespace
} // namespace kora

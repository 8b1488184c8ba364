/*
 * Tests IniProfile, the settings file under XDG_CONFIG_HOME, through the records that load and
 * save with it. Values equal to their defaults are left out of the file, and placement text keeps
 * its commas. Malformed, out-of-range or binary contents read as defaults. Only Sync writes to
 * disk, and its failure names the file. The fixture points XDG_CONFIG_HOME at a fresh temporary
 * folder per test, so DefaultPath resolves into it.
 */
#include "store/IniProfile.h"

#include "store/CSfxRecordingOptions.h"
#include "store/CSfxSettings.h"
#include "store/CSfxWindowPos.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace kora {
namespace {

using test::TempFolder;

class IniProfileTest : public ::testing::Test {
protected:
    // The variable is set in the body, after both members exist, so each test sees only its own
    // folder.
    IniProfileTest() { env.Set("XDG_CONFIG_HOME", temp.path()); }

    // The path the profile is expected to resolve to, a Koravia subfolder of the config folder.
    std::string Path() const { return temp.path() + "/Koravia/KoraScheduler.conf"; }

    test::ScopedEnvironment env;
    TempFolder temp;
};

TEST_F(IniProfileTest, LivesInTheConfigFolder) {
    EXPECT_EQ(IniProfile::DefaultPath(), Path());
}

TEST_F(IniProfileTest, OnlyValuesOtherThanTheirDefaultsAreWritten) {
    {
        IniProfile profile(IniProfile::DefaultPath());
        CSfxSettings settings(profile, nullptr, nullptr);
        settings.m_nTimeZone = -5;
        settings.m_bAskOnExit = 0;
        EXPECT_TRUE(settings.Save().Ok());
        // Save only changes the profile in memory; Sync is what writes the file read below.
        EXPECT_TRUE(profile.Sync().Ok());
    }
    const std::string text = TempFolder::ReadFile(Path());
    EXPECT_NE(text.find("[Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("TimeZone=-5"), std::string::npos) << text;
    EXPECT_NE(text.find("AskOnExit=0"), std::string::npos) << text;
    // SortAsc and SaveOnExit were never changed from their defaults, so neither gets a line.
    EXPECT_EQ(text.find("SortAsc"), std::string::npos) << text;
    EXPECT_EQ(text.find("SaveOnExit"), std::string::npos) << text;

    {
        IniProfile profile(IniProfile::DefaultPath());
        CSfxSettings settings(profile, nullptr, nullptr);
        EXPECT_EQ(settings.m_nTimeZone, -5);
        EXPECT_EQ(settings.m_bAskOnExit, 0);
        // 2 is the time zone's default, so saving it drops the TimeZone line while AskOnExit=0
        // stays.
        settings.m_nTimeZone = 2;
        EXPECT_TRUE(settings.Save().Ok());
        EXPECT_TRUE(profile.Sync().Ok());
    }
    const std::string after = TempFolder::ReadFile(Path());
    EXPECT_EQ(after.find("TimeZone"), std::string::npos) << after;
    EXPECT_NE(after.find("AskOnExit=0"), std::string::npos) << after;
}

TEST_F(IniProfileTest, PlacementTextSurvivesTheIniFile) {
    class Window : public IPlacementWindow {
        bool GetWindowPlacement(WINDOWPLACEMENT& wp) override {
            // Fixed placement values, so the stored text can be compared exactly below.
            wp.showCmd = 1;
            wp.ptMinPosition = {-1, -1};
            wp.ptMaxPosition = {-1, -1};
            wp.rcNormalPosition = {120, 80, 820, 580};
            return true;
        }
        void SetWindowPlacement(const WINDOWPLACEMENT&) override {}
        bool IsZoomed() override { return false; }
        void SetFirstShowCommand(std::uint32_t) override {}
    } window;
    {
        IniProfile profile(IniProfile::DefaultPath());
        CSfxWindowPos position(profile, nullptr, &window);
        position.CapturePlacement();
        EXPECT_TRUE(position.Save().Ok());
        EXPECT_TRUE(profile.Sync().Ok());
    }
    IniProfile profile(IniProfile::DefaultPath());
    // The stored text starts with 0, then showCmd, the two points and the normal rectangle, in the
    // order they were set.
    EXPECT_EQ(profile.GetProfileString("Settings", "Position", ""),
              "0,1,-1,-1,-1,-1,120,80,820,580");
    // Written by hand without quotes, the commas still belong to the text.
    TempFolder::WriteFile(Path(), "[Settings]\nPosition=2,1,-1,-1,-1,-1,10,10,800,600\n");
    IniProfile byHand(IniProfile::DefaultPath());
    EXPECT_EQ(byHand.GetProfileString("Settings", "Position", ""), "2,1,-1,-1,-1,-1,10,10,800,600");
}

TEST_F(IniProfileTest, BadValuesReadAsDefaults) {
    std::filesystem::create_directories(temp.path() + "/Koravia");
    // Each key holds one malformed form. The megabyte-long Junk value checks that an oversized
    // unknown line does not disturb reading the others.
    TempFolder::WriteFile(Path(), "[Settings]\n"
                                  "MinimizeToTray=abc\n"
                                  "SortAsc=99999999999\n"
                                  "SortCol=4294967295\n"
                                  "TimeZone=-2147483649\n"
                                  "ShowWelcome=1.5\n"
                                  "AutoStart=\n"
                                  "PlayChime=0x10\n"
                                  "AskOnExit=-7\n"
                                  "SaveOnExit=\" 0\"\n"
                                  "Junk=" +
                                      std::string(1 << 20, 'x') + "\n");
    IniProfile profile(IniProfile::DefaultPath());
    CSfxSettings settings(profile, nullptr, nullptr);
    // Values of more than 32 bits (99999999999, -2147483649), fractions, empty values, hex and a
    // quoted value with a space read as defaults. 4294967295 keeps its bit pattern, and -7 is kept
    // although the field is a flag.
    EXPECT_EQ(settings.m_bMinimizeToTray, 0);
    EXPECT_EQ(settings.m_bSortAsc, 1);
    EXPECT_EQ(settings.m_nSortCol, -1); // the 32-bit pattern of 4294967295
    EXPECT_EQ(settings.m_nTimeZone, 2);
    EXPECT_EQ(settings.m_bShowWelcome, 1);
    EXPECT_EQ(settings.m_bAutoStart, 1);
    EXPECT_EQ(settings.m_bPlayChime, 1);
    EXPECT_EQ(settings.m_bAskOnExit, -7);
    EXPECT_EQ(settings.m_bSaveOnExit, 1);
}

// The recording's padding minutes from the file to the record and back: 0 to 120 as
// written, anything else read as 0 (and so no longer stored), a missing key as 0.
TEST_F(IniProfileTest, PaddingMinutesOutsideTheirRangeReadAsZero) {
    const struct {
        const char* stored; // nullptr: no such key
        std::int32_t minutes;
        const char* written; // the line after saving; nullptr: none
    } cases[] = {
        {nullptr, 0, nullptr},      {"0", 0, nullptr},   {"15", 15, "=15\n"},
        {"120", 120, "=120\n"},     {"121", 0, nullptr}, {"-5", 0, nullptr},
        {"4294967295", 0, nullptr}, {"ten", 0, nullptr}, {"", 0, nullptr},
    };
    std::filesystem::create_directories(temp.path() + "/Koravia");
    int round = 0;
    for (const auto& c : cases) {
        const std::string label = c.stored != nullptr ? c.stored : "(none)";
        std::string text = "[Settings]\n";
        if (c.stored != nullptr) {
            // Both keys get the same text, so each case checks both fields at once.
            text += "StartEarlyMinutes=" + std::string(c.stored) +
                    "\nEndLateMinutes=" + std::string(c.stored) + "\n";
        }
        TempFolder::WriteFile(Path(), text);
        // The settings library keeps what it read of a file until its size or time changes:
        // "120" and then "121" within one moment would read as the first.
        std::filesystem::last_write_time(Path(), std::filesystem::file_time_type::clock::now() +
                                                     std::chrono::seconds(++round));
        {
            IniProfile profile(IniProfile::DefaultPath());
            CSfxRecordingOptions options(profile, nullptr);
            EXPECT_EQ(options.m_nStartEarlyMinutes, c.minutes) << label;
            EXPECT_EQ(options.m_nEndLateMinutes, c.minutes) << label;
            // TimePadding turns minutes into seconds for both ends; for example, 15 gives 900 and
            // 900.
            EXPECT_EQ(options.TimePadding(), (Padding{c.minutes * 60, c.minutes * 60})) << label;
            EXPECT_TRUE(options.Save().Ok());
            EXPECT_TRUE(profile.Sync().Ok());
        }
        const std::string saved = TempFolder::ReadFile(Path());
        for (const std::string key : {"StartEarlyMinutes", "EndLateMinutes"}) {
            if (c.written != nullptr) {
                EXPECT_NE(saved.find(key + c.written), std::string::npos) << label << saved;
            } else {
                // 0 is the default, so every case read as 0 leaves no line after saving.
                EXPECT_EQ(saved.find(key), std::string::npos) << label << saved;
            }
        }
    }
    // Set by hand out of range, the record still pads nothing.
    IniProfile profile(IniProfile::DefaultPath());
    CSfxRecordingOptions options(profile, nullptr);
    options.m_nStartEarlyMinutes = 500;
    options.m_nEndLateMinutes = -1;
    EXPECT_EQ(options.TimePadding(), Padding{});
}

TEST_F(IniProfileTest, ABinaryFileReadsAsDefaults) {
    std::filesystem::create_directories(temp.path() + "/Koravia");
    // The fixed seed makes the 64 KiB of bytes the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(3);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    TempFolder::WriteFile(Path(), garbage);
    IniProfile profile(IniProfile::DefaultPath());
    CSfxSettings settings(profile, nullptr, nullptr);
    // TimeZone 2 and SortAsc 1 are the defaults; Position falls back to the default text the call
    // passes.
    EXPECT_EQ(settings.m_nTimeZone, 2);
    EXPECT_EQ(settings.m_bSortAsc, 1);
    EXPECT_EQ(profile.GetProfileString("Settings", "Position", "none"), "none");
}

// Nothing is written that was not asked for; a file that cannot be written is told, by
// name, and left as it was.
TEST_F(IniProfileTest, OnlySyncWritesAndItsFailureIsTold) {
    {
        IniProfile profile(IniProfile::DefaultPath());
        CSfxSettings settings(profile, nullptr, nullptr);
        settings.m_nTimeZone = 4;
    }
    EXPECT_FALSE(std::filesystem::exists(Path())) << "a record going away writes nothing";

    // A file stands where the Koravia folder must be created, so Sync cannot write the settings
    // file.
    TempFolder::WriteFile(temp.path() + "/Koravia", "a file where the folder should be");
    {
        IniProfile profile(IniProfile::DefaultPath());
        CSfxSettings settings(profile, nullptr, nullptr);
        settings.m_nTimeZone = 4;
        EXPECT_TRUE(settings.Save().Ok()) << "into the profile, in memory";
        const Result synced = profile.Sync();
        // The message names the full path of the settings file, not the folder that blocked it.
        EXPECT_EQ(synced.Error(), "Your settings could not be saved in " + Path() +
                                      ": the file or its folder cannot be written (a full disk, "
                                      "or no permission).");
    }
    EXPECT_EQ(TempFolder::ReadFile(temp.path() + "/Koravia"), "a file where the folder should be");
}

} // namespace
} // namespace kora

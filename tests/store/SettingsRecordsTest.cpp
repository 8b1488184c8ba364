/*
 * Tests the settings and window-placement records against an in-memory profile and a fake window,
 * and the text form a placement is stored in. Both records read their values from the "Settings"
 * section when constructed and write only through Save, and a value equal to its default is
 * removed from the profile rather than stored. The placement record reads the window through
 * CapturePlacement, hands a loaded placement to it through ApplyPlacement, and stores it as ten
 * comma-separated numbers that PlacementText parses and formats, with parsing held to the
 * behaviour of glibc's sscanf.
 */
#include "store/CSfxSettings.h"
#include "store/CSfxWindowPos.h"
#include "store/PlacementText.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/RecordingMessageSink.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kora {
namespace {

using test::MemoryProfile;

// A window that remembers what the placement record did to it.
class FakeWindow : public IPlacementWindow {
public:
    // Returns false while readable is cleared, standing for a window whose placement cannot be
    // read; CapturePlacement then keeps the placement it loaded.
    bool GetWindowPlacement(WINDOWPLACEMENT& placement) override {
        if (!readable) {
            return false;
        }
        placement = current;
        return true;
    }
    // Keeps the last placement and counts the calls, so a test can tell whether ApplyPlacement
    // handed anything to the window.
    void SetWindowPlacement(const WINDOWPLACEMENT& placement) override {
        applied = placement;
        ++applies;
    }
    bool IsZoomed() override { return zoomed; }
    void SetFirstShowCommand(std::uint32_t showCmd) override { firstShow = showCmd; }

    WINDOWPLACEMENT current;
    bool readable = true;
    bool zoomed = false;
    WINDOWPLACEMENT applied;
    int applies = 0;
    // Starts at SW_SHOWNORMAL, so a test cannot tell an untouched value from an explicit normal
    // first show.
    std::uint32_t firstShow = WINDOWPLACEMENT::SW_SHOWNORMAL;
};

TEST(CSfxSettings, FreshProfileLoadsTheDefaults) {
    MemoryProfile profile;
    CSfxSettings settings(profile, nullptr, nullptr);
    EXPECT_EQ(settings.m_bMinimizeToTray, 0);
    EXPECT_EQ(settings.m_bSortAsc, 1);
    EXPECT_EQ(settings.m_nSortCol, 0);
    EXPECT_EQ(settings.m_nTimeZone, 2);
    EXPECT_EQ(settings.m_bShowWelcome, 1);
    EXPECT_EQ(settings.m_bAutoStart, 1);
    EXPECT_EQ(settings.m_bPlayChime, 1);
    EXPECT_EQ(settings.m_bAskOnExit, 1);
    EXPECT_EQ(settings.m_bSaveOnExit, 1);
    EXPECT_EQ(settings.Section(), "Settings");

    FakeWindow window;
    CSfxWindowPos position(profile, nullptr, &window);
    // A fresh record holds the invalid-flags marker, which ApplyPlacement treats as nothing to
    // apply.
    EXPECT_EQ(position.m_wp.flags, WINDOWPLACEMENT::kInvalidFlags);
    EXPECT_EQ(position.m_bSaveOnExit, 1);
}

TEST(CSfxSettings, DefaultsAreDeletedAndOthersStored) {
    MemoryProfile profile;
    // Stored values replace the defaults on load: TimeZone 7 instead of 2, SortCol 3 instead of 0.
    profile.values[{"Settings", "TimeZone"}] = 7;
    profile.values[{"Settings", "SortCol"}] = 3;
    {
        CSfxSettings settings(profile, nullptr, nullptr);
        EXPECT_EQ(settings.m_nTimeZone, 7);
        settings.m_nTimeZone = 2; // back to its default
        settings.m_bPlayChime = 0;
        settings.m_nSortCol = -5;
    }
    EXPECT_TRUE(profile.Has("TimeZone")) << "a record going away writes nothing";
    {
        CSfxSettings settings(profile, nullptr, nullptr);
        settings.m_nTimeZone = 2;
        settings.m_bPlayChime = 0;
        settings.m_nSortCol = -5;
        EXPECT_TRUE(settings.Save().Ok());
    }
    // TimeZone was set back to its default 2, so Save removed it instead of writing 2.
    EXPECT_FALSE(profile.Has("TimeZone"));
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "PlayChime"})), 0);
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "SortCol"})), -5);
    // Only the two non-default values remain; every other setting equals its default and is never
    // written.
    EXPECT_EQ(profile.values.size(), 2u);

    CSfxSettings again(profile, nullptr, nullptr);
    EXPECT_EQ(again.m_nSortCol, -5);
    EXPECT_EQ(again.m_bPlayChime, 0);
    // TimeZone is absent from the profile, so loading falls back to its default 2.
    EXPECT_EQ(again.m_nTimeZone, 2);
}

TEST(CSfxSettings, SavingDefaultsLeavesOnlyThePosition) {
    MemoryProfile profile;
    FakeWindow window;
    window.current.showCmd = 1;
    window.current.rcNormalPosition = {120, 80, 820, 580};
    {
        CSfxSettings settings(profile, nullptr, nullptr);
        CSfxWindowPos position(profile, nullptr, &window);
        // The window is not zoomed and the saved flags come out 0; a zoomed window is captured
        // with flags 2, as the CapturePlacement test shows.
        position.CapturePlacement();
        EXPECT_TRUE(position.Save().Ok());
        EXPECT_TRUE(settings.Save().Ok());
    }
    // Every setting is at its default, so the Position string is the only value left.
    ASSERT_EQ(profile.values.size(), 1u);
    // The ten numbers are flags, showCmd, the minimum and maximum points, then the normal
    // rectangle's left, top, right and bottom: here flags 0, showCmd 1, both points 0,0 and the
    // rectangle 120,80,820,580.
    EXPECT_EQ(std::get<std::string>(profile.values.at({"Settings", "Position"})),
              "0,1,0,0,0,0,120,80,820,580");
}

TEST(CSfxSettings, AnExceptionStopsTheListAndIsShown) {
    MemoryProfile profile;
    profile.values[{"Settings", "MinimizeToTray"}] = 1;
    profile.values[{"Settings", "SortCol"}] = 4;
    profile.failOn = "SortCol";
    test::RecordingMessageSink messages;
    CSfxSettings settings(profile, &messages, nullptr);
    EXPECT_EQ(settings.m_bMinimizeToTray, 1); // exchanged before the failure
    EXPECT_EQ(settings.m_bSortAsc, 1);
    EXPECT_EQ(settings.m_nSortCol, 0); // never reached, still the constructor's zero
    // TimeZone is 0, not its default 2, because the exchange stopped at SortCol before reaching
    // it.
    EXPECT_EQ(settings.m_nTimeZone, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Internal application error.");
    // The exception's own text is not shown; the user sees a fixed message with the exclamation
    // icon.
    EXPECT_EQ(messages.icons[0], IMessageSink::Icon::exclamation);
    // UpdateProfile(true) still hits the failing name and returns false; it is the call that shows
    // the second message counted below, since Save only reports.
    EXPECT_FALSE(settings.UpdateProfile(true));
    // Saving reports the failure to its caller instead of showing it.
    const Result saved = settings.Save();
    EXPECT_EQ(saved.Error(), "Internal application error.");
    EXPECT_EQ(messages.messages.size(), 2u);
    profile.failOn.clear();
    // With the failure cleared, UpdateProfile(false) completes and returns true.
    EXPECT_TRUE(settings.UpdateProfile(false));
}

TEST(PlacementText, ReadsAsScanfWould) {
    // Each case pairs a stored text with what Format writes after Parse: leading blanks are
    // skipped, a field ends at the first character that cannot continue a number, so "2 ,1" keeps
    // only the 2, unread fields are 0, unreadable text gives the invalid flags 4294967295, fields
    // past the tenth are ignored, -1 in an unsigned field becomes 4294967295, and signed fields
    // keep the low 32 bits, 99999999999 becoming 1215752191 and 2147483648 becoming -2147483648.
    const struct {
        const char* text;
        std::string back; // the text written back after loading
    } cases[] = {
        {"0,1,-1,-1,-1,-1,120,80,820,580", "0,1,-1,-1,-1,-1,120,80,820,580"},
        {"2,1,-1,-1,-1,-1,10,10,800,600", "2,1,-1,-1,-1,-1,10,10,800,600"},
        {"", "4294967295,0,0,0,0,0,0,0,0,0"},
        {"   ", "4294967295,0,0,0,0,0,0,0,0,0"},
        {"garbage", "4294967295,0,0,0,0,0,0,0,0,0"},
        {"4294967295,0,0,0,0,0,0,0,0,0", "4294967295,0,0,0,0,0,0,0,0,0"},
        {"2", "2,0,0,0,0,0,0,0,0,0"},
        {"2,1,5;6", "2,1,5,0,0,0,0,0,0,0"},
        {" 2, 1, -1", "2,1,-1,0,0,0,0,0,0,0"},
        {"2 ,1", "2,0,0,0,0,0,0,0,0,0"},
        {"-1,+3", "4294967295,3,0,0,0,0,0,0,0,0"},
        {"0,0,0,0,0,0,1,2,3,4,5,6", "0,0,0,0,0,0,1,2,3,4"},
        {"0,0,0,0,0,0,4294967296,99999999999,2147483648,-2147483649",
         "0,0,0,0,0,0,0,1215752191,-2147483648,2147483647"},
    };
    for (const auto& c : cases) {
        const WINDOWPLACEMENT wp = PlacementText::Parse(c.text);
        // Parse sets length to the structure's size even when the text is unreadable.
        EXPECT_EQ(wp.length, sizeof(WINDOWPLACEMENT));
        EXPECT_EQ(PlacementText::Format(wp), c.back) << '"' << c.text << '"';
    }
}

// The model is glibc's own sscanf: compared field by field on texts around every limit
// (2^31, 2^32, 2^63, 2^64 and beyond, either sign) and on random texts of those pieces.
TEST(PlacementText, MatchesSscanfAtEveryLimit) {
    const std::vector<std::string> numbers = {
        "0",
        "-0",
        "+7",
        "-1",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "4294967295",
        "4294967296",
        "-4294967295",
        "-4294967296",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "-18446744073709551615",
        "-18446744073709551616",
        "-111111111111111111111",
        "111111111111111111111",
        "000000000000000000000000000042",
        "-",
        "+",
        "x",
        " 5",
        "\t-3",
    };
    // Runs sscanf with the same format as the reference; the arrays start at zero, so fields
    // sscanf never reaches compare as 0, as Parse leaves them.
    const auto check = [](const std::string& text) {
        unsigned u[2] = {};
        int d[8] = {};
        std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &u[0], &u[1], &d[0], &d[1],
                    &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);
        const WINDOWPLACEMENT wp = PlacementText::Parse(text);
        // A text that really reads 4294967295 as flags is still compared, since u[0] is then
        // non-zero.
        if (wp.flags == WINDOWPLACEMENT::kInvalidFlags && u[0] == 0) {
            return; // no number at all: the invalid placement, which sscanf cannot say
        }
        // The eight signed fields in the order the format string reads them, third to tenth.
        const int fields[8] = {wp.ptMinPosition.x,        wp.ptMinPosition.y,
                               wp.ptMaxPosition.x,        wp.ptMaxPosition.y,
                               wp.rcNormalPosition.left,  wp.rcNormalPosition.top,
                               wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
        EXPECT_EQ(wp.flags, u[0]) << text;
        EXPECT_EQ(wp.showCmd, u[1]) << text;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(fields[i], d[i]) << text << " field " << i + 2;
        }
    };
    // Each number goes into both unsigned fields and the first two signed ones, then into the
    // first and last signed fields among fixed values.
    for (const auto& n : numbers) {
        check(n + "," + n + "," + n + "," + n);
        check("1,2," + n + ",4,5,6,7,8,9," + n);
    }
    // A fixed seed, so the random texts are the same on every run.
    std::mt19937 random(20261216);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // One to eleven pieces, so some texts run past the tenth field, whose extra numbers must
        // be ignored.
        const int count = 1 + static_cast<int>(random() % 11);
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? "," : "") + numbers[random() % numbers.size()];
        }
        check(text);
    }
}

TEST(CSfxWindowPos, ApplyPlacement) {
    // Flags 2 asks for a maximized first show and other flags for a normal one; the invalid marker
    // or a missing value applies nothing at all.
    const struct {
        const char* stored;
        bool applied;
        std::uint32_t firstShow;
    } cases[] = {
        {"2,1,-1,-1,-1,-1,10,10,800,600", true, WINDOWPLACEMENT::SW_SHOWMAXIMIZED},
        {"3,1,-1,-1,-1,-1,10,10,800,600", true, WINDOWPLACEMENT::SW_SHOWNORMAL},
        {"0,1,-1,-1,-1,-1,10,10,800,600", true, WINDOWPLACEMENT::SW_SHOWNORMAL},
        {"4294967295,0,0,0,0,0,0,0,0,0", false, WINDOWPLACEMENT::SW_SHOWNORMAL},
        {"", false, WINDOWPLACEMENT::SW_SHOWNORMAL},
    };
    for (const auto& c : cases) {
        MemoryProfile profile;
        // An empty stored text stands for no Position value at all.
        if (*c.stored != '\0') {
            profile.values[{"Settings", "Position"}] = std::string(c.stored);
        }
        FakeWindow window;
        {
            // In its own scope, so the record is destroyed before the checks below and they also
            // cover anything its destructor might write.
            CSfxWindowPos position(profile, nullptr, &window);
            position.ApplyPlacement(true);
        }
        EXPECT_EQ(window.applies, c.applied ? 1 : 0) << c.stored;
        EXPECT_EQ(window.firstShow, c.firstShow) << c.stored;
        if (c.applied) {
            // With ApplyPlacement(true) the placement reaches the window hidden while the first
            // show command carries the state; ApplyPlacement(false) below passes SW_SHOWNORMAL
            // instead.
            EXPECT_EQ(window.applied.showCmd, WINDOWPLACEMENT::SW_HIDE) << c.stored;
            EXPECT_EQ(window.applied.rcNormalPosition.right, 800);
            EXPECT_EQ(window.applied.rcNormalPosition.bottom, 600);
        }
        // Applying writes nothing: the profile holds what it held.
        if (*c.stored != '\0') {
            EXPECT_EQ(std::get<std::string>(profile.values.at({"Settings", "Position"})), c.stored);
        } else {
            EXPECT_FALSE(profile.Has("Position"));
        }
        EXPECT_FALSE(profile.Has("SaveOnExit"));
    }

    MemoryProfile profile;
    profile.values[{"Settings", "Position"}] = std::string("0,1,-1,-1,-1,-1,10,10,800,600");
    FakeWindow window;
    CSfxWindowPos shown(profile, nullptr, &window);
    shown.ApplyPlacement(false);
    EXPECT_EQ(window.applied.showCmd, WINDOWPLACEMENT::SW_SHOWNORMAL);
}

TEST(CSfxWindowPos, CapturePlacement) {
    MemoryProfile profile;
    profile.values[{"Settings", "Position"}] = std::string("0,1,-1,-1,-1,-1,10,10,800,600");
    FakeWindow window;
    // The window's own flags of 99 are not kept: a zoomed window is captured with flags 2.
    window.current.flags = 99;
    window.current.showCmd = 3;
    window.current.rcNormalPosition = {1, 2, 3, 4};
    window.zoomed = true;
    {
        CSfxWindowPos position(profile, nullptr, &window);
        position.CapturePlacement();
        EXPECT_EQ(position.m_wp.flags, 2u);
        EXPECT_EQ(position.m_wp.length, sizeof(WINDOWPLACEMENT));
        EXPECT_TRUE(position.Save().Ok());
    }
    // The points come from the window, 0,0, replacing the -1 values that were loaded.
    EXPECT_EQ(std::get<std::string>(profile.values.at({"Settings", "Position"})),
              "2,3,0,0,0,0,1,2,3,4");

    window.zoomed = false;
    // The next record loads the string saved above; with the window unreadable, capture keeps it
    // and Save writes it back unchanged.
    window.readable = false;
    {
        CSfxWindowPos position(profile, nullptr, &window);
        position.CapturePlacement(); // unreadable: keeps the loaded placement
        EXPECT_TRUE(position.Save().Ok());
    }
    EXPECT_EQ(std::get<std::string>(profile.values.at({"Settings", "Position"})),
              "2,3,0,0,0,0,1,2,3,4");
}

TEST(CSfxWindowPos, SaveOnExitDecidesFromTheFollowingExit) {
    MemoryProfile profile;
    FakeWindow window;
    window.current.rcNormalPosition = {10, 10, 500, 400};

    // A run in which the user turns "Save Window Position On Exit" off.
    auto settings = std::make_unique<CSfxSettings>(profile, nullptr, nullptr);
    settings->m_bSaveOnExit = 0;
    {
        // The placement record reads SaveOnExit when constructed, so it sees the stored 1 and not
        // the 0 the settings record holds in memory.
        CSfxWindowPos position(profile, nullptr, &window); // the exit: loads SaveOnExit 1
        position.CapturePlacement();
        EXPECT_TRUE(position.Save().Ok());
    }
    // Saving the settings after the position stores SaveOnExit 0, which only the following exit
    // reads.
    EXPECT_TRUE(settings->Save().Ok()); // then the options, SaveOnExit 0 among them
    EXPECT_EQ(std::get<std::string>(profile.values.at({"Settings", "Position"})),
              "0,0,0,0,0,0,10,10,500,400");
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "SaveOnExit"})), 0);

    // The next exit neither updates nor deletes the position.
    window.current.rcNormalPosition = {50, 50, 900, 700};
    {
        // Both records now load SaveOnExit 0.
        CSfxSettings next(profile, nullptr, nullptr);
        CSfxWindowPos position(profile, nullptr, &window);
        position.CapturePlacement();
        EXPECT_TRUE(position.Save().Ok());
        EXPECT_TRUE(next.Save().Ok());
    }
    // The old rectangle 10,10,500,400 remains although the window now stands at 50,50,900,700, and
    // the value is not deleted.
    EXPECT_EQ(std::get<std::string>(profile.values.at({"Settings", "Position"})),
              "0,0,0,0,0,0,10,10,500,400");
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "SaveOnExit"})), 0);
}

} // namespace
} // namespace kora

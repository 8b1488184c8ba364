// The main window and the tray: what closing, reopening and Exit do, and the options that
// govern them.
#include "store/CSfxWindowPos.h"
#include "store/PlacementText.h"
#include "tests/support/MemoryProfile.h"
#include "tests/ui/Screenshots.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/window/QtPlacementWindow.h"

#include <algorithm>

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace kora {
namespace {

using test::WindowsFixture;
using Reason = ExitSequence::Reason;

class MainWindowTest : public WindowsFixture {};

TEST_F(MainWindowTest, CloseHidesIntoTheTrayWithOneReminder) {
    Start();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Tray().IsPresent());
    EXPECT_EQ(Window().windowTitle(), "Koravia Scheduler");

    Window().close(); // the close button, Alt+F4 and the window menu all arrive here
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(Tray().IsPresent());
    EXPECT_EQ(Tray().RemindersShown(), 1);

    emit Tray().showRequested(); // a double click on the icon
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Tray().IsPresent());
    Window().close();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Tray().RemindersShown(), 1) << "no second balloon";
    EXPECT_EQ(exitRequests, 0) << "closing never ends the scheduler";
}

TEST_F(MainWindowTest, ATrayStartShowsNoWindowAndNeverTheReminder) {
    Start({"/tray"});
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(Tray().IsPresent());
    emit Tray().showRequested();
    EXPECT_TRUE(Window().isVisible());
    Window().close();
    EXPECT_EQ(Tray().RemindersShown(), 0);
}

TEST_F(MainWindowTest, AClickOnTheReminderKeepsItsPromise) {
    Start();
    Window().close();
    EXPECT_EQ(Tray().RemindersShown(), 1);
    emit Tray().remindersDeclined();
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "TrayReminder"})), 0);
    Stop();
    Start(); // a later run
    Window().close();
    EXPECT_EQ(Tray().RemindersShown(), 0);
}

TEST_F(MainWindowTest, ExitRemovesTheIconSavesAndWritesThePlacement) {
    Start();
    Window().close();
    const std::time_t now = std::time(nullptr);
    auto event = std::make_unique<CItem>();
    event->m_dtStart = COleDateTime::FromEpochSeconds(now);
    Doc().AppendAsLoaded(std::move(event));
    Doc().SetModifiedFlag(true);
    messages.nextAnswer = IMessageSink::Answer::yes;
    const ExitSequence::Result result = Exit();
    EXPECT_TRUE(result.ends);
    EXPECT_EQ(messages.questions.size(), 1u) << "AskOnExit is on by default";
    EXPECT_FALSE(frontEnd->Tray()->IsPresent());
    EXPECT_EQ(frontEnd->Window(), nullptr);
    ScheduleLoadResult saved = storage.Load(schedulePath);
    ASSERT_EQ(saved.outcome, ScheduleLoadResult::loaded);
    EXPECT_EQ(saved.items.size(), 1u);
    EXPECT_TRUE(profile.Has("Position"));
}

// Only the exit writes the settings: a start that ends another way (its bus names refused,
// a failure part-way) leaves the profile as it found it, its options changed or not.
TEST_F(MainWindowTest, AStartThatEndsWithoutExitWritesNothing) {
    const auto before = profile.values;
    Start();
    engine->Options().m_nSortCol = 3;
    engine->RecordingOptions().m_nStartEarlyMinutes = 5;
    frontEnd->Detach(); // as the program's teardown does
    Stop();
    EXPECT_EQ(profile.values, before);
}

// A settings record that cannot be written at exit is told; the rest of the exit goes on.
TEST_F(MainWindowTest, ASettingThatCannotBeWrittenAtExitIsToldAndTheRestIsWritten) {
    Start();
    engine->RecordingOptions().m_nStartEarlyMinutes = 5;
    profile.failOn = "SortCol";
    messages.nextAnswer = IMessageSink::Answer::yes;
    EXPECT_TRUE(Exit().ends);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], CSfxOption::kInternalError);
    EXPECT_TRUE(profile.Has("Position")) << "written before the options";
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "StartEarlyMinutes"})), 5)
        << "written after them";
}

TEST_F(MainWindowTest, AskOnExitAsksTheUserNotTheSession) {
    Start();
    messages.nextAnswer = IMessageSink::Answer::no;
    EXPECT_FALSE(Exit().ends);
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0], WindowsFrontEnd::kExitQuestion);
    EXPECT_TRUE(Window().isVisible());

    EXPECT_TRUE(Exit(Reason::sessionEnd).ends) << "the session's end never asks";
    EXPECT_EQ(messages.questions.size(), 1u);
}

TEST_F(MainWindowTest, WithoutAskOnExitExitDoesNotAsk) {
    profile.values[{"Settings", "AskOnExit"}] = 0;
    Start();
    EXPECT_TRUE(Exit().ends);
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(MainWindowTest, AFailingSaveAtExitKeepsTheSchedulerReachable) {
    Start();
    schedulePath = temp.path(); // a folder: the save cannot replace it
    Doc().SetPathName(temp.path());
    Doc().SetModifiedFlag(true);
    Window().close();
    const ExitSequence::Result result = Exit();
    EXPECT_FALSE(result.ends);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().find(temp.path()), std::string::npos);
    EXPECT_TRUE(Tray().IsPresent()) << "the icon is back";
    EXPECT_NE(frontEnd->Window(), nullptr);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MainWindowTest, PlayChimeOffGivesNoChime) {
    const std::time_t hour = 1800000000 - 1800000000 % 3600; // minute 0 of an hour
    Start();
    TickAt(hour);
    EXPECT_EQ(chime.plays, 1);
    engine->Options().m_bPlayChime = 0;
    TickAt(hour + 3600);
    EXPECT_EQ(chime.plays, 1);
}

TEST_F(MainWindowTest, MenusToolbarAndStatusBar) {
    Start();
    QStringList menus;
    for (QAction* menu : Window().menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, (QStringList{"&Event", "&Change", "&View", "&Tools", "&Help"}));
    EXPECT_EQ(Window().Action(Command::create)->text(), "&Create...\tCtrl+R");
    EXPECT_EQ(Window().Action(Command::create)->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(Window().Action(Command::create)->shortcutContext(), Qt::WidgetShortcut)
        << "the list's key";
    EXPECT_EQ(Window().Action(Command::deleteEvent)->statusTip(), "Delete the selected event");
    EXPECT_EQ(Window().Action(Command::preview)->statusTip(),
              "Simulate the selected event by posting it to Koravia");
    EXPECT_FALSE(Window().Action(Command::adjustDateTime)->isEnabled());
    EXPECT_TRUE(Window().Action(Command::closeWindow)->isEnabled())
        << "Close acts on the window: it needs no selection";
    EXPECT_FALSE(Window().Action(Command::change)->isEnabled()) << "nothing selected";
    EXPECT_EQ(Window().Action(Command::newSchedule)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(Window().ToolBar()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Ready");
    Window().Action(Command::toolbar)->trigger();
    EXPECT_FALSE(Window().ToolBar()->isVisibleTo(&Window()));
    EXPECT_FALSE(Window().Action(Command::toolbar)->isChecked());
    Window().Action(Command::statusBar)->trigger();
    EXPECT_FALSE(Window().statusBar()->isVisibleTo(&Window()));
}

// A stored placement (left, top, right, bottom) as the window restores it: exactly as
// stored while more than half of it is on a screen, otherwise moved onto the primary
// screen as near to where it was as fits, and shrunk when larger, as a position saved
// under another scaling or screen layout needs. The rows are made for the offscreen
// platform's one screen, 800 x 800.
struct StoredPlacement {
    const char* name;
    const char* text;
    QRect restored;
    // At the screen's top edge: moved down by the style's title bar height, so that a
    // window manager's title bar stays on the screen (and shortened to fit).
    bool belowTheTitleBar = false;
};

void PrintTo(const StoredPlacement& row, std::ostream* out) {
    *out << row.text;
}

class PlacementTest : public ::testing::TestWithParam<StoredPlacement> {};

TEST_P(PlacementTest, RestoresOnAVisibleScreen) {
    const StoredPlacement& row = GetParam();
    if (QGuiApplication::screens().size() != 1 ||
        QGuiApplication::primaryScreen()->availableGeometry() != QRect(0, 0, 800, 800)) {
        GTEST_SKIP() << "made for the offscreen platform's screen";
    }
    test::MemoryProfile profile;
    profile.values[{"Settings", "Position"}] = std::string(row.text);
    QWidget window;
    QtPlacementWindow placement(&window);
    {
        CSfxWindowPos record(profile, nullptr, &placement);
        record.ApplyPlacement(true);
    }
    QRect restored = row.restored;
    if (row.belowTheTitleBar) {
        restored.moveTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
        restored.setBottom(std::min(restored.bottom(), 799));
    }
    EXPECT_EQ(window.geometry(), restored);
    EXPECT_FALSE(window.isVisible()) << "restored hidden";
    placement.FirstShow();
    EXPECT_EQ(window.isMaximized(),
              PlacementText::Parse(row.text).flags == WINDOWPLACEMENT::kRestoreToMaximized);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, PlacementTest,
    ::testing::Values(
        StoredPlacement{"OnTheScreen", "0,1,-1,-1,-1,-1,40,30,760,450", {40, 30, 720, 420}},
        StoredPlacement{
            "MostlyOnTheScreen", "0,1,-1,-1,-1,-1,300,200,1020,620", {300, 200, 720, 420}},
        StoredPlacement{
            "LargerButMostlyOn", "0,1,-1,-1,-1,-1,-100,-50,900,850", {-100, -50, 1000, 900}},
        StoredPlacement{"HalfOnTheScreen", "0,1,-1,-1,-1,-1,440,100,1160,520", {80, 100, 720, 420}},
        StoredPlacement{
            "MostlyOffToTheRight", "0,1,-1,-1,-1,-1,600,100,1320,520", {80, 100, 720, 420}},
        StoredPlacement{
            "MostlyOffAboveLeft", "0,1,-1,-1,-1,-1,-600,-350,120,70", {0, 0, 720, 420}, true},
        StoredPlacement{"SavedAtTwiceTheScaling",
                        "0,1,-1,-1,-1,-1,2400,1400,3840,3040",
                        {0, 0, 800, 800},
                        true},
        StoredPlacement{"TallerThanTheScreenBelowIt",
                        "0,1,-1,-1,-1,-1,100,900,820,2100",
                        {80, 0, 720, 800},
                        true},
        StoredPlacement{
            "SavedWithoutAWindowManager", "0,1,-1,-1,-1,-1,0,0,720,420", {0, 0, 720, 420}, true},
        StoredPlacement{
            "MaximisedFarOff", "2,3,-1,-1,-1,-1,3000,2000,3720,2420", {80, 380, 720, 420}}),
    [](const ::testing::TestParamInfo<StoredPlacement>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace kora

// What keeps a user's work within reach while the scheduler runs with its windows: a save
// that keeps failing is told once, not at every change; a warning stays in the status bar
// and the tray's tooltip after its notification has gone.
#include "tests/ui/WindowsFixture.h"

#include <filesystem>
#include <thread>

#include <QStatusBar>
#include <QToolButton>

namespace kora {
namespace {

using test::TempFolder;
using test::WindowsFixture;

class KeepingTest : public WindowsFixture {
protected:
    void Change(const char* station) {
        engine->ChangeSchedule([station](CKoraSchedulerDoc& doc) {
            auto item = std::make_unique<CItem>();
            item->m_strStation = station;
            doc.AddEvent(std::move(item));
        });
    }

    // Runs the event loop long enough for the save after a change.
    static void LetTheSaveRun() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(KeepingTest, ASaveThatKeepsFailingIsToldOnceAndTheChangesStay) {
    // The schedule's folder is a file: nothing can be written there.
    const std::string blocked = temp.File("blocked");
    TempFolder::WriteFile(blocked, "");
    schedulePath = blocked + "/KoraScheduler.tvpi";
    Start();
    engine->SaveChangesAfter(std::chrono::milliseconds(10));
    Change("A");
    LetTheSaveRun();
    Change("B");
    LetTheSaveRun();
    ASSERT_EQ(messages.messages.size(), 1u) << "told once, not at every change";
    EXPECT_NE(messages.messages[0].find("The changes are kept; the scheduler tries to save them "
                                        "again every minute and when it ends."),
              std::string::npos)
        << messages.messages[0];
    EXPECT_TRUE(Doc().IsModified());

    // The folder comes back: the next change saves everything.
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);
    Change("C");
    LetTheSaveRun();
    EXPECT_FALSE(Doc().IsModified());
    ScheduleLoadResult stored = storage.Load(schedulePath);
    EXPECT_EQ(stored.items.size(), 3u);
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(KeepingTest, AWarningStaysInTheStatusBarAndTheTooltip) {
    Start({"/tray"});
    IFrontEnd::Notice warning{
        "Cannot keep this computer awake", "Because of this and that.", false, {}, 0};
    warning.lasting = true;
    frontEnd->Notify(warning);
    auto* shown = Window().statusBar()->findChild<QToolButton*>("lastingWarning");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "Cannot keep this computer awake");
    EXPECT_EQ(Tray().ToolTip(), "Koravia Scheduler\nCannot keep this computer awake");
    // Its details are a click away.
    shown->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Cannot keep this computer awake\n\nBecause of this and that.");
}

} // namespace
} // namespace kora

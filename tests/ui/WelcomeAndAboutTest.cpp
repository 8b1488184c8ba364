/*
 * Tests the Welcome and About dialogs as widgets in the test process, with no scheduler running.
 * Each test shows a dialog, then checks how it closes, its window title, its label texts, its
 * label colours and its fixed size. Two of the tests also save a screenshot of the dialog.
 */
#include "tests/ui/Screenshots.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/WelcomeDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kora {
namespace {

// Each case ticks the box and then closes the dialog its own way. Only accepting it, by OK or by
// Return, gives DontShow() 1; Escape and the close box give 0 even though the box was ticked.
TEST(WelcomeDialog, OnlyOkTakesTheTick) {
    const struct {
        const char* name;
        std::function<void(WelcomeDialog&)> close;
        int dontShow;
    } cases[] = {
        {"OK", [](WelcomeDialog& d) { d.OkButton()->click(); }, 1},
        {"Enter", [](WelcomeDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
        {"Escape", [](WelcomeDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
        {"the close box", [](WelcomeDialog& d) { d.close(); }, 0},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so a tick from one case never carries into the next.
        WelcomeDialog dialog;
        dialog.show();
        // The box starts unticked, so the click below always leaves it ticked before the dialog
        // closes.
        EXPECT_FALSE(dialog.DontShowBox()->isChecked());
        dialog.DontShowBox()->click();
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.DontShow(), c.dontShow) << c.name;
    }
}

TEST(WelcomeDialog, TextsAndPicture) {
    WelcomeDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Welcome");
    EXPECT_EQ(dialog.DontShowBox()->text(), "Do not show this page again");
    QStringList texts;
    // Every label must be black, and the text checks below match whole label texts.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
        // Black on white whatever the theme.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    EXPECT_TRUE(texts.contains("Koravia needs not to be running, it is started for you in time. "
                               "An hourly chime helps to keep track of time."));
    // A page drawn for its size: a window manager offers nothing to maximise or resize.
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes pin the dialog to one size.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    test::SaveScreenshot(dialog, "welcome");
}

TEST(AboutDialog, VersionAndWhereTheScheduleIs) {
    // The path given to the constructor must show up in the dialog's text.
    AboutDialog dialog("/home/viewer/.local/share/KoraScheduler.tvpi");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "About Koravia Scheduler");
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains("Koravia Scheduler Version 1.0"));
    // The labels are joined, so these checks hold whichever label carries the text.
    EXPECT_TRUE(texts.join(' ').contains("1.0.0.1"));
    EXPECT_TRUE(texts.join(' ').contains("/home/viewer/.local/share/KoraScheduler.tvpi"));
    test::SaveScreenshot(dialog, "about");
    // findChild returns the first push button it finds, and clicking that button must accept the
    // dialog.
    dialog.findChild<QPushButton*>()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
} // namespace kora

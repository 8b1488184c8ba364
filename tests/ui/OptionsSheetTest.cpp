/*
 * Tests the Options sheet with real widgets over an in-memory profile. Each test builds settings,
 * and sometimes recording options, from a MemoryProfile, opens an OptionsSheet on them, drives the
 * page's offset field, arrows, check boxes, padding boxes and buttons, and then checks what
 * reached the settings objects and the message sink. Nothing reaches the settings until OK or
 * Apply, and Cancel or the close box drops whatever changed since the last Apply. The offset field
 * is read the way scanf's %d reads a number, and its arrows keep it to -12..12.
 */
#include "ui/dialogs/OptionsSheet.h"

#include "store/CSfxRecordingOptions.h"
#include "store/CSfxSettings.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/ui/Screenshots.h"
#include "ui/dialogs/OffsetText.h"
#include "ui/dialogs/OptionPage.h"
#include "ui/dialogs/UpDownButtons.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace kora {
namespace {

// Members are built in the order they are declared. The profile comes before the settings that
// read it, and the settings and sink come before the sheet that uses them.
class OptionsSheetTest : public ::testing::Test {
protected:
    OptionsSheetTest() : settings(profile, nullptr, nullptr), sheet(settings, messages) {
        // The sheet is shown at once, so visibility checks after OK or Cancel mean something.
        sheet.show();
    }

    test::MemoryProfile profile;
    CSfxSettings settings; // fresh: the defaults
    test::RecordingMessageSink messages;
    OptionsSheet sheet;
};

TEST_F(OptionsSheetTest, FreshOptionsShowTwoAndFiveTicks) {
    OptionPage* page = sheet.Page();
    EXPECT_EQ(page->OffsetField()->text(), "2");
    for (QCheckBox* box : {page->ShowWelcome(), page->AutoStart(), page->PlayChime(),
                           page->AskOnExit(), page->SaveOnExit()}) {
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }
    EXPECT_EQ(page->AutoStart()->text(), "&Start Koravia Scheduler when you log in");
    EXPECT_EQ(page->ShowWelcome()->text(), "Show &Welcome Page");
    EXPECT_EQ(sheet.windowTitle(), "Options");
    // Apply stays disabled until something on the page changes.
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    test::SaveScreenshot(sheet, "options");
}

TEST_F(OptionsSheetTest, TheArrowsKeepToMinusTwelveToTwelve) {
    OptionPage* page = sheet.Page();
    const struct {
        const char* typed;
        int step;
        const char* shown;
    } cases[] = {{"12", 1, "12"},  {"11", 1, "12"}, {"-12", -1, "-12"},    {"0", -1, "-1"},
                 {"20", -1, "11"}, {"20", 1, "12"}, {"12 hours", -1, "11"}};
    for (const auto& c : cases) {
        page->OffsetField()->setText(c.typed);
        page->OffsetArrows()->Step(c.step);
        EXPECT_EQ(page->OffsetField()->text(), c.shown) << c.typed << " " << c.step;
    }
    // The Up and Down keys in the field do the same.
    page->OffsetField()->setText("3");
    // Key_Up in the field steps by +1 like the up arrow, so 3 becomes 4.
    QTest::keyClick(page->OffsetField(), Qt::Key_Up);
    EXPECT_EQ(page->OffsetField()->text(), "4");
}

TEST_F(OptionsSheetTest, OkReadsTheFieldAsScanfWould) {
    const struct {
        const char* typed;
        std::optional<int> stored;
    } cases[] = {{"20", 20},         {"12 hours", 12},      {"  -5", -5},
                 {"+3x", 3},         {"abc", std::nullopt}, {"", std::nullopt},
                 {"-", std::nullopt}};
    for (const auto& c : cases) {
        // Each case gets its own profile, settings, sink and sheet, because an accepted case
        // closes its sheet and changes m_nTimeZone.
        test::MemoryProfile freshProfile;
        CSfxSettings record(freshProfile, nullptr, nullptr);
        test::RecordingMessageSink shown;
        OptionsSheet options(record, shown);
        options.show();
        options.Page()->OffsetField()->setText(c.typed);
        options.OkButton()->click();
        if (c.stored) {
            EXPECT_EQ(options.result(), QDialog::Accepted) << c.typed;
            EXPECT_EQ(record.m_nTimeZone, *c.stored) << c.typed;
            EXPECT_TRUE(shown.messages.empty());
        } else {
            EXPECT_TRUE(options.isVisible()) << c.typed << ": the sheet stays open";
            ASSERT_EQ(shown.messages.size(), 1u) << c.typed;
            EXPECT_EQ(shown.messages[0], "Please enter an integer.");
            // On refusal the stored offset keeps its default of 2, and the whole field is selected
            // so it can be retyped.
            EXPECT_EQ(record.m_nTimeZone, 2) << "nothing copied";
            EXPECT_EQ(options.Page()->OffsetField()->selectedText(),
                      options.Page()->OffsetField()->text());
        }
    }
    // Seventy nines overflow int and give INT_MAX. Only the first 63 characters are read, so 63
    // spaces followed by 5 yields no number.
    EXPECT_EQ(OffsetText::Parse(std::string(70, '9')), INT_MAX);
    EXPECT_EQ(OffsetText::Parse(std::string(63, ' ') + "5"), std::nullopt) << "first 63 only";
}

TEST_F(OptionsSheetTest, ApplyWritesAtOnceAndCancelKeepsIt) {
    // ShowWelcome starts ticked, so one click unticks it and Apply stores 0.
    sheet.Page()->ShowWelcome()->click();
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    sheet.ApplyButton()->click();
    EXPECT_EQ(settings.m_bShowWelcome, 0);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    // PlayChime is changed after Apply, so Cancel drops it and the stored value keeps its default
    // of 1.
    sheet.Page()->PlayChime()->click();
    sheet.CancelButton()->click();
    EXPECT_EQ(settings.m_bShowWelcome, 0) << "what Apply wrote stays";
    EXPECT_EQ(settings.m_bPlayChime, 1) << "what came after Apply is dropped";
}

// A box changed without a mouse click (the keyboard, an assistive tool, the program)
// enables Apply just the same, and Apply stores the change.
struct BoxChange {
    const char* name;
    // Flips the box's checked state in one particular way.
    std::function<void(QCheckBox*)> change;
};

// gtest calls this to print the parameter by its name in failure output.
void PrintTo(const BoxChange& way, std::ostream* out) {
    *out << way.name;
}

class OptionsSheetBoxChange : public ::testing::TestWithParam<BoxChange> {};

TEST_P(OptionsSheetBoxChange, EnablesApply) {
    test::MemoryProfile profile;
    CSfxSettings settings(profile, nullptr, nullptr);
    CSfxRecordingOptions recording(profile, nullptr);
    test::RecordingMessageSink messages;
    // The recording options are passed so that the page has the EpgTimesUtc box along with the
    // five others.
    OptionsSheet sheet(settings, messages, &recording);
    sheet.show();
    // Making the sheet the active window lets focus and key clicks reach the boxes for the
    // SpaceKey way.
    QApplication::setActiveWindow(&sheet);
    OptionPage* page = sheet.Page();
    for (QCheckBox* box : {page->ShowWelcome(), page->AutoStart(), page->PlayChime(),
                           page->AskOnExit(), page->SaveOnExit(), page->EpgTimesUtc()}) {
        const bool before = box->isChecked();
        GetParam().change(box);
        // This check stops a way that changed nothing from making the Apply check meaningless.
        ASSERT_NE(box->isChecked(), before) << "the change itself failed";
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled()) << box->text().toStdString();
        // Each box is applied before the next one, so every single change has to enable Apply
        // again by itself.
        sheet.ApplyButton()->click();
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    }
    // The five default-ticked boxes end unticked. EpgTimesUtc starts unticked and ends ticked.
    EXPECT_EQ(settings.m_bShowWelcome, 0);
    EXPECT_EQ(settings.m_bAutoStart, 0);
    EXPECT_EQ(settings.m_bPlayChime, 0);
    EXPECT_EQ(settings.m_bAskOnExit, 0);
    EXPECT_EQ(settings.m_bSaveOnExit, 0);
    EXPECT_EQ(recording.m_bEpgTimesUtc, 1);
}

// The suite runs once for each way, and the name lambda makes the test names end in SetChecked,
// SpaceKey or AccessibleToggle.
INSTANTIATE_TEST_SUITE_P(
    Ways, OptionsSheetBoxChange,
    ::testing::Values(BoxChange{"SetChecked",
                                [](QCheckBox* box) { box->setChecked(!box->isChecked()); }},
                      BoxChange{"SpaceKey",
                                [](QCheckBox* box) {
                                    box->setFocus();
                                    // Space toggles the focused check box.
                                    QTest::keyClick(box, Qt::Key_Space);
                                }},
                      BoxChange{"AccessibleToggle",
                                [](QCheckBox* box) {
                                    // The box is toggled through the accessibility action
                                    // interface, the way an assistive tool would do it.
                                    QAccessibleInterface* accessible =
                                        QAccessible::queryAccessibleInterface(box);
                                    ASSERT_NE(accessible, nullptr);
                                    ASSERT_NE(accessible->actionInterface(), nullptr);
                                    accessible->actionInterface()->doAction(
                                        QAccessibleActionInterface::toggleAction());
                                }}),
    [](const ::testing::TestParamInfo<BoxChange>& info) { return std::string(info.param.name); });

TEST_F(OptionsSheetTest, CancelAndTheCloseBoxCopyNothing) {
    sheet.Page()->OffsetField()->setText("7");
    sheet.Page()->AutoStart()->click();
    sheet.CancelButton()->click();
    OptionsSheet again(settings, messages);
    again.show();
    again.Page()->AskOnExit()->click();
    again.close();
    // Neither the Cancel nor the close box copied anything: the offset stays at 2 and both boxes
    // stay ticked.
    EXPECT_EQ(settings.m_nTimeZone, 2);
    EXPECT_EQ(settings.m_bAutoStart, 1);
    EXPECT_EQ(settings.m_bAskOnExit, 1);
}

// Guide times in UTC: the box under the offset greys the offset out while ticked, and a
// greyed-out offset that is not a number neither blocks OK nor is stored.
TEST(OptionsSheetUtc, TheBoxGreysTheOffsetOutAndIsStored) {
    test::MemoryProfile profile;
    CSfxSettings settings(profile, nullptr, nullptr);
    CSfxRecordingOptions recording(profile, nullptr);
    test::RecordingMessageSink messages;
    OptionsSheet sheet(settings, messages, &recording);
    sheet.show();
    OptionPage* page = sheet.Page();
    ASSERT_NE(page->EpgTimesUtc(), nullptr);
    EXPECT_FALSE(page->EpgTimesUtc()->isChecked());
    EXPECT_TRUE(page->OffsetField()->isEnabled());

    page->EpgTimesUtc()->click();
    // Ticking UTC disables both the offset field and its arrows.
    EXPECT_FALSE(page->OffsetField()->isEnabled());
    EXPECT_FALSE(page->OffsetArrows()->isEnabled());
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    test::SaveScreenshot(sheet, "options-utc");
    page->OffsetField()->setText("two");
    sheet.OkButton()->click();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(recording.m_bEpgTimesUtc, 1);
    EXPECT_EQ(settings.m_nTimeZone, 2);

    // A new sheet on the same objects shows the stored tick. Unticking it enables the offset
    // again, which is then read and stored as -5.
    OptionsSheet again(settings, messages, &recording);
    again.show();
    EXPECT_TRUE(again.Page()->EpgTimesUtc()->isChecked());
    again.Page()->EpgTimesUtc()->click();
    EXPECT_TRUE(again.Page()->OffsetField()->isEnabled());
    again.Page()->OffsetField()->setText("-5");
    again.OkButton()->click();
    EXPECT_EQ(recording.m_bEpgTimesUtc, 0);
    EXPECT_EQ(settings.m_nTimeZone, -5);
}

// The recording's padding: two minute boxes loaded from the recording options (a value out
// of range in the file shows as 0), kept to 0 to 120, stored by OK and saved like the
// page's other options; without the recording options the page has none.
TEST(OptionsSheetPadding, TheMinutesGoFromTheFileToThePageAndBack) {
    test::MemoryProfile profile;
    // 5 is in range and shows as 5. 300 is out of range and shows as 0.
    profile.values[{"Settings", "StartEarlyMinutes"}] = 5;
    profile.values[{"Settings", "EndLateMinutes"}] = 300;
    CSfxSettings settings(profile, nullptr, nullptr);
    auto recording = std::make_unique<CSfxRecordingOptions>(profile, nullptr);
    test::RecordingMessageSink messages;
    {
        // The sheet lives in its own scope, so it is destroyed before the stored values are
        // checked.
        OptionsSheet sheet(settings, messages, recording.get());
        sheet.show();
        OptionPage* page = sheet.Page();
        ASSERT_NE(page->StartEarly(), nullptr);
        ASSERT_NE(page->EndLate(), nullptr);
        const struct {
            QSpinBox* box;
            const char* label;
            int shown;
        } boxes[] = {{page->StartEarly(), "Start recording early by:", 5},
                     {page->EndLate(), "End recording late by:", 0}};
        // This finds the label whose buddy is the box, that is, the label whose mnemonic focuses
        // it. The ampersand is removed before the text is compared.
        const auto labelOf = [page](const QWidget* box) -> QLabel* {
            for (QLabel* label : page->findChildren<QLabel*>()) {
                if (label->buddy() == box) {
                    return label;
                }
            }
            return nullptr;
        };
        for (const auto& b : boxes) {
            const QLabel* label = labelOf(b.box);
            ASSERT_NE(label, nullptr) << b.label;
            EXPECT_EQ(label->text().remove(QLatin1Char('&')), b.label);
            EXPECT_EQ(b.box->value(), b.shown) << b.label;
            EXPECT_EQ(b.box->suffix(), " min");
            EXPECT_EQ(b.box->minimum(), 0);
            EXPECT_EQ(b.box->maximum(), 120);
        }
        EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
        // The keyboard steps StartEarly from 5 to 6.
        QTest::keyClick(page->StartEarly(), Qt::Key_Up);
        EXPECT_EQ(page->StartEarly()->value(), 6);
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled()) << "the keyboard enables Apply";
        // A value above the maximum is clamped to 120.
        page->EndLate()->setValue(130);
        EXPECT_EQ(page->EndLate()->value(), 120);
        EXPECT_EQ(recording->m_nStartEarlyMinutes, 5) << "nothing is copied before OK";
        sheet.OkButton()->click();
    }
    // The padding is in seconds: 6 minutes is 360 s and 120 minutes is 7200 s.
    EXPECT_EQ(recording->TimePadding(), (Padding{6 * 60, 120 * 60}));
    EXPECT_TRUE(recording->Save().Ok());
    // Save writes the minutes back into the profile under Settings.
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "StartEarlyMinutes"})), 6);
    EXPECT_EQ(std::get<std::int32_t>(profile.values.at({"Settings", "EndLateMinutes"})), 120);

    // Without recording options the page builds no padding boxes.
    OptionsSheet plain(settings, messages);
    EXPECT_EQ(plain.Page()->StartEarly(), nullptr);
    EXPECT_EQ(plain.Page()->EndLate(), nullptr);
}

} // namespace
} // namespace kora

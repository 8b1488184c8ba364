/*
 * Tests the Change Event dialog with a recording message sink. A table of cases edits the pickers
 * or status of a fixed event, then presses OK or Cancel. Each case checks whether the dialog
 * closed, which message it showed, and the edited copy's status and times, and confirms that the
 * caller's event is unchanged. Separate tests cover an event removed while the dialog is open,
 * which window the message boxes belong to, read-only and accessible controls, and picker text and
 * width in different locales.
 */
#include "ui/dialogs/ChangeEventDialog.h"

#include "core/CItem.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/ui/Screenshots.h"
#include "ui/QtMessageSink.h"

#include <gtest/gtest.h>
#include <initializer_list>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

namespace kora {
namespace {

// Builds a COleDateTime from its parts, because the expected values compare whole date-times to
// the second.
COleDateTime At(int year, int month, int day, int hour, int minute, int second) {
    COleDateTime value;
    value.SetDateTime(year, month, day, hour, minute, second);
    return value;
}

// The event runs from 20:15 to 21:00 on 6 June 2004, and only its status differs between cases.
CItem Event(EventStatus status) {
    CItem item;
    item.m_strStation = "Das Erste HD";
    item.m_strTitle = "Tagesschau";
    item.m_strDescription = "Die Nachrichten des Tages, mit dem Wetter und einem Blick auf die "
                            "Ereignisse, die morgen wichtig werden.";
    item.m_dtStart = At(2004, 6, 6, 20, 15, 0);
    item.m_dtEnd = At(2004, 6, 6, 21, 0, 0);
    item.m_nStatus = status;
    return item;
}

// What the user does in the dialog before pressing OK or Cancel.
struct Case {
    // Used both as the gtest parameter name and by PrintTo, so each row needs a distinct name made
    // of letters and digits only.
    const char* name;
    EventStatus before;
    // Runs after show() and before the OK or Cancel click, and may also check intermediate state,
    // as the moving-an-expired-event row does.
    std::function<void(ChangeEventDialog&)> act;
    bool ok;                 // OK (true) or Cancel (false)
    bool accepted;           // the dialog closed with OK
    const char* message;     // the message shown, if any
    EventStatus after;       // the event's state afterwards
    COleDateTime start, end; // the event's times afterwards
};

// A row names itself: its bytes (a function, pointers) would make a test name of raw
// hexadecimal that changes with every build.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ChangeEventDialogTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChangeEventDialogTest, Behaves) {
    const Case& c = GetParam();
    test::RecordingMessageSink messages;
    CItem item = Event(c.before);
    // Taken before the dialog exists, so the final checks can show that item itself was never
    // written.
    const CItem original = item;
    ChangeEventDialog dialog(item, messages);
    dialog.show();
    // The status combo's index equals the EventStatus value; the row that picks index 0 by hand
    // relies on index 0 meaning expired.
    EXPECT_EQ(dialog.Status()->currentIndex(), static_cast<int>(c.before)) << "shown as it is";
    c.act(dialog);
    (c.ok ? dialog.OkButton() : dialog.CancelButton())->click();
    // Accepted means result() is Accepted and the window is closed. After OK, a refused change
    // leaves the dialog open, and Cancel must always close it.
    EXPECT_EQ(dialog.result() == QDialog::Accepted && !dialog.isVisible(), c.accepted);
    EXPECT_EQ(dialog.isVisible(), c.ok && !c.accepted) << "refused: the dialog stays open";
    // A refused OK must show exactly one message, while an accepted OK or a Cancel shows none.
    if (c.message != nullptr) {
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], c.message);
    } else {
        EXPECT_TRUE(messages.messages.empty());
    }
    // The dialog edits a copy: the event itself is the caller's to change.
    const CItem& edited = dialog.Edited();
    EXPECT_EQ(edited.m_nStatus, c.after);
    EXPECT_TRUE(edited.m_dtStart == c.start) << edited.m_dtStart.m_dt;
    EXPECT_TRUE(edited.m_dtEnd == c.end) << edited.m_dtEnd.m_dt;
    // Station and description have no editing controls, so they must come back unchanged even when
    // the times moved.
    EXPECT_EQ(edited.m_strStation, original.m_strStation);
    EXPECT_EQ(edited.m_strDescription, original.m_strDescription);
    EXPECT_EQ(item.m_nStatus, original.m_nStatus);
    EXPECT_TRUE(item.m_dtStart == original.m_dtStart);
}

// Expected times for rows that leave start or end alone. The rows show that an end equal to the
// start to the second (20:15:00) is refused while 20:15:01 is accepted, so the end must be
// strictly later at one-second precision.
const COleDateTime kStart = At(2004, 6, 6, 20, 15, 0);
const COleDateTime kEnd = At(2004, 6, 6, 21, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeEventDialogTest,
    ::testing::Values(Case{"ExpiredUnchangedStaysExpired", EventStatus::expired,
                           [](ChangeEventDialog&) {}, true, true, nullptr, EventStatus::expired,
                           kStart, kEnd},
                      Case{"MovingAnExpiredEventTurnsItOn", EventStatus::expired,
                           [](ChangeEventDialog& d) {
                               // Moving the start switches an expired event to on while the dialog
                               // is still open, before OK is pressed.
                               d.StartTime()->setTime(QTime(20, 30, 0));
                               EXPECT_EQ(d.Status()->currentText(), "on");
                           },
                           true, true, nullptr, EventStatus::on, At(2004, 6, 6, 20, 30, 0), kEnd},
                      Case{"ExpiredPickedAgainByHand", EventStatus::expired,
                           [](ChangeEventDialog& d) {
                               // After the end moves to 7 June, the status is set back to expired
                               // by hand; the hand's choice wins, and the end becomes 7 June
                               // 21:00.
                               d.EndDate()->setDate(QDate(2004, 6, 7));
                               d.Status()->setCurrentIndex(0);
                           },
                           true, true, nullptr, EventStatus::expired, kStart,
                           At(2004, 6, 7, 21, 0, 0)},
                      Case{"OffKeptWhenTimesMove", EventStatus::off,
                           [](ChangeEventDialog& d) { d.EndTime()->setTime(QTime(22, 0, 0)); },
                           true, true, nullptr, EventStatus::off, kStart, At(2004, 6, 6, 22, 0, 0)},
                      Case{"ActiveKeptWhenTimesMove", EventStatus::active,
                           [](ChangeEventDialog& d) { d.StartTime()->setTime(QTime(20, 0, 0)); },
                           true, true, nullptr, EventStatus::active, At(2004, 6, 6, 20, 0, 0),
                           kEnd},
                      Case{"EndEqualToStartToTheSecondIsRefused", EventStatus::on,
                           [](ChangeEventDialog& d) { d.EndTime()->setTime(QTime(20, 15, 0)); },
                           true, false, ChangeEventDialog::kEndNotAfterStart, EventStatus::on,
                           kStart, kEnd},
                      Case{"EndOneSecondLaterIsAccepted", EventStatus::on,
                           [](ChangeEventDialog& d) { d.EndTime()->setTime(QTime(20, 15, 1)); },
                           true, true, nullptr, EventStatus::on, kStart, At(2004, 6, 6, 20, 15, 1)},
                      Case{"EarlierEndDateWithALaterTimeIsRefused", EventStatus::on,
                           [](ChangeEventDialog& d) {
                               // An end of 5 June 23:00 has a later time of day than the 20:15
                               // start but falls on an earlier date, so the refusal shows that
                               // whole date-times are compared, not times alone.
                               d.EndDate()->setDate(QDate(2004, 6, 5));
                               d.EndTime()->setTime(QTime(23, 0, 0));
                           },
                           true, false, ChangeEventDialog::kEndNotAfterStart, EventStatus::on,
                           kStart, kEnd},
                      Case{"CancelAfterTheSwitchChangesNothing", EventStatus::expired,
                           [](ChangeEventDialog& d) { d.StartDate()->setDate(QDate(2004, 6, 1)); },
                           false, false, nullptr, EventStatus::expired, kStart, kEnd},
                      Case{"ACalendarDateKeepsThePickersTime", EventStatus::on,
                           [](ChangeEventDialog& d) {
                               // A calendar pick sets a whole date-time; only its date counts.
                               d.StartDate()->setDateTime(
                                   QDateTime(QDate(2004, 6, 3), QTime(4, 5, 6)));
                               // The start picker receives 3 June 04:05:06, yet the expected start
                               // is 3 June 20:15:00, taking the date from the picker and the time
                               // from the time picker; with the end moved to the same day, the end
                               // is 3 June 21:00.
                               d.EndDate()->setDate(QDate(2004, 6, 3));
                           },
                           true, true, nullptr, EventStatus::on, At(2004, 6, 3, 20, 15, 0),
                           At(2004, 6, 3, 21, 0, 0)}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Once EventRemoved has been called, OK must reject with kEventGone instead of writing. The item
// is deleted before the click, so any write through the dialog's reference would touch freed
// memory.
TEST(ChangeEventDialog, AnEventRemovedWhileOpenIsNeverWritten) {
    test::RecordingMessageSink messages;
    auto item = std::make_unique<CItem>(Event(EventStatus::on));
    ChangeEventDialog dialog(*item, messages);
    dialog.show();
    dialog.StartTime()->setTime(QTime(19, 0, 0));
    dialog.EventRemoved();
    item.reset(); // deleted, as the schedule deletes a removed event
    dialog.OkButton()->click();
    // Rejected and closed, even though the edited start time itself was valid.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], ChangeEventDialog::kEventGone);
}

// The dialog's messages stand over the dialog, not over the main window whose boxes the
// dialog was given: a box over the main window brings that window to the front, and the
// dialog the user is working in falls behind it.
TEST(ChangeEventDialog, ItsMessagesStandOverTheDialog) {
    QWidget mainWindow;
    mainWindow.show();
    // The sink is given the main window as its parent, yet the checks below expect every box to
    // belong to the dialog.
    QtMessageSink boxes(&mainWindow);
    auto item = std::make_unique<CItem>(Event(EventStatus::on));
    ChangeEventDialog dialog(*item, boxes);
    dialog.show();

    // Answers each box as it opens and notes whose it was.
    std::vector<std::pair<QString, QWidget*>> shown;
    // If a box runs its own event loop inside click(), this timer still fires there every 10 ms
    // and presses OK, so the click can return.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        // A parented QMessageBox is still a window, so it appears among the top-level widgets.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box != nullptr && box->isVisible()) {
                shown.emplace_back(box->text(), box->parentWidget());
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    answer.start();

    // An end of 20:15:00 equals the start, so OK is refused with kEndNotAfterStart.
    dialog.EndTime()->setTime(QTime(20, 15, 0));
    dialog.OkButton()->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, ChangeEventDialog::kEndNotAfterStart);
    EXPECT_EQ(shown[0].second, &dialog);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";

    // The end is made valid again first, so the second box can only come from the removed event.
    dialog.EndTime()->setTime(QTime(21, 0, 0));
    dialog.EventRemoved();
    item.reset();
    dialog.OkButton()->click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, ChangeEventDialog::kEventGone);
    EXPECT_EQ(shown[1].second, &dialog);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ChangeEventDialog, ShowsStationAndDescriptionReadOnly) {
    test::RecordingMessageSink messages;
    CItem item = Event(EventStatus::on);
    // Markup as the station's name must appear literally, which the PlainText check guarantees.
    item.m_strStation = "<b>not bold</b>";
    ChangeEventDialog dialog(item, messages);
    // Shrunk to its minimum size so the screenshot shows the layout at its tightest.
    dialog.resize(dialog.minimumSizeHint().expandedTo(dialog.minimumSize()));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Change Event");
    EXPECT_EQ(dialog.Station()->text(), "<b>not bold</b>");
    EXPECT_EQ(dialog.Station()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog.Description()->wordWrap());
    const QStringList states{"expired", "on", "off", "active"};
    for (int i = 0; i < states.size(); ++i) {
        EXPECT_EQ(dialog.Status()->itemText(i), states[i]);
    }
    EXPECT_TRUE(dialog.StartDate()->calendarPopup());
    // Seconds must be shown, since the case table compares times to the second.
    EXPECT_TRUE(dialog.StartTime()->displayFormat().contains("ss"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    // Every focusable, visible direct child except push buttons must have an accessible name.
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&dialog) &&
            !qobject_cast<QPushButton*>(control) && control->parentWidget() == &dialog) {
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
        }
    }
    test::SaveScreenshot(dialog, "change-event");
}

// The pickers follow the locale, with the year in full, and are wide enough for their
// whole text ("PM" included).
TEST(ChangeEventDialog, PickersShowTheWholeDateAndTimeInTheLocale) {
    // The default locale is process-wide, so it is saved here and restored at the end. Only EXPECT
    // checks run in between, so the restore is always reached.
    const QLocale before;
    const struct {
        QLocale locale;
        const char* date;
        const char* time;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/16/2026", "10:51:00 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "16.12.2026", "22:51:00"},
    };
    test::RecordingMessageSink messages;
    CItem item = Event(EventStatus::on);
    // 16 December 22:51 gives a two-digit month and day and a PM hour, so each expected string has
    // its longest form.
    item.m_dtStart.SetDateTime(2026, 12, 16, 22, 51, 0);
    for (const auto& each : cases) {
        QLocale::setDefault(each.locale);
        // A fresh dialog is built after each setDefault, so its pickers are created under that
        // locale.
        ChangeEventDialog dialog(item, messages);
        dialog.show();
        const std::string name = each.locale.name().toStdString();
        EXPECT_EQ(dialog.StartDate()->text(), each.date) << name;
        EXPECT_EQ(dialog.StartTime()->text(), each.time) << name;
        for (QAbstractSpinBox* picker :
             std::initializer_list<QAbstractSpinBox*>{dialog.StartDate(), dialog.StartTime()}) {
            // A width at least as large as the size hint means the whole text fits, for example
            // "10:51:00 PM" in the US locale.
            EXPECT_GE(picker->width(), picker->sizeHint().width())
                << name << ": " << picker->text().toStdString() << " is cut off";
        }
    }
    QLocale::setDefault(before);
}

} // namespace
} // namespace kora

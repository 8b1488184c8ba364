// Create opens the New Event dialog; what it adds is what the same event file would add.
#include "core/EpgTimeText.h"
#include "tests/ui/Screenshots.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/dialogs/NewEventDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace kora {
namespace {

using test::WindowsFixture;

// 2027-01-15 10:00:00 UTC, the tests' local time.
constexpr std::time_t kNow = 1800007200;

// Every case in a test shares one started window and document, so items added by earlier cases
// stay in place for later ones.
class NewEventTest : public WindowsFixture {
protected:
    // Create, then `fill` on the dialog, then OK; the dialog is closed afterwards
    // whatever OK did. Returns whether OK closed it.
    bool CreateWith(const std::function<void(NewEventDialog&)>& fill) {
        bool closedByOk = false;
        // The handler has to be registered before Create is triggered below, because it acts on
        // the dialog that Create shows.
        OnNextDialog([&](QWidget* shown) {
            auto* dialog = qobject_cast<NewEventDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            dialog->OkButton()->click();
            // OK leaves the dialog visible when it refuses the input, so its visibility after the
            // click tells an accepted case from a refused one.
            closedByOk = !dialog->isVisible();
            if (!closedByOk) {
                // A refused dialog is rejected here, so no dialog is left open for the next case.
                dialog->reject();
            }
        });
        Window().Action(Command::create)->trigger();
        // This waits for any recorder work the new event set off, so the next case starts from a
        // settled engine.
        WaitForRecorder();
        return closedByOk;
    }

    static void At(QDateEdit* date, QTimeEdit* time, const char* day, const char* clock) {
        // The date is parsed from ISO "yyyy-MM-dd" and the time from "HH:mm"; a string that fails
        // to parse gives an invalid date or time.
        date->setDate(QDate::fromString(QLatin1String(day), Qt::ISODate));
        time->setTime(QTime::fromString(QLatin1String(clock), QStringLiteral("HH:mm")));
    }
};

TEST_F(NewEventTest, TypedOrChosenChannelsBecomeTheEventOfAnEventFile) {
    const struct {
        const char* name;
        bool channelList;
        const char* startDay;
        const char* startClock;
        const char* endDay;
        const char* endClock;
        const char* title;
        const char* message; // empty: added
    } cases[] = {
        {"typed numbers, no list", false, "2027-01-15", "20:15", "2027-01-15", "21:45", "Tatort",
         ""},
        {"chosen from the list", true, "2027-01-16", "23:30", "2027-01-17", "00:15", "Late", ""},
        {"end not after start", true, "2027-01-15", "20:15", "2027-01-15", "20:15", "Zero",
         NewEvent::kEndNotAfterStart},
        {"over already", true, "2027-01-15", "08:00", "2027-01-15", "09:00", "Morning",
         "This event is over already: it ended at 2027-01-15 09:00:00."},
        {"begun, not over: records at once", true, "2027-01-15", "09:30", "2027-01-15", "11:00",
         "Now", ""},
        {"no title", true, "2027-01-15", "22:00", "2027-01-15", "23:00", "",
         "The title is missing."},
        {"the same station and start again", false, "2027-01-15", "20:15", "2027-01-15", "22:00",
         "Tatort again",
         "An event on Das Erste HD starting at 2027-01-15 20:15:00 is in the schedule already."},
    };
    // The clock is fixed at kNow, in milliseconds. At that time "over already", which ended at
    // 09:00, is refused, while "begun, not over", which runs from 09:30 to 11:00, is accepted.
    clock.now = static_cast<std::int64_t>(kNow) * 1000;
    Start();
    std::size_t events = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no channels folder the channel list is disabled and the station and ids are typed
        // in. Writing the recorder's channels enables the list with its three entries.
        if (c.channelList) {
            WriteRecorderChannels();
        } else {
            QDir(QString::fromStdString(temp.path() + "/Koravia/channels")).removeRecursively();
        }
        // The messages are cleared for each case, so the one-message check counts only this case's
        // refusal.
        messages.messages.clear();
        const bool closed = CreateWith([&](NewEventDialog& dialog) {
            EXPECT_EQ(dialog.Channel()->isEnabled(), c.channelList);
            if (c.channelList) {
                EXPECT_EQ(dialog.Channel()->count(), 3);
                EXPECT_TRUE(dialog.ChooseChannel(1019, 10301));
                EXPECT_EQ(dialog.Channel()->currentText(), "Das Erste HD  (1019,10301)");
            } else {
                dialog.Station()->setText(QStringLiteral("Das Erste HD"));
                dialog.TransportStreamId()->setValue(1019);
                dialog.ServiceId()->setValue(10301);
            }
            dialog.Title()->setText(QString::fromUtf8(c.title));
            At(dialog.StartDate(), dialog.StartTime(), c.startDay, c.startClock);
            At(dialog.EndDate(), dialog.EndTime(), c.endDay, c.endClock);
        });
        // A non-empty expected message means OK must refuse: the dialog stays open, exactly one
        // message is shown, and the number of items is unchanged.
        if (*c.message != '\0') {
            EXPECT_FALSE(closed);
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0], c.message);
            EXPECT_EQ(Doc().Items().size(), events);
            continue;
        }
        EXPECT_TRUE(closed);
        EXPECT_TRUE(messages.messages.empty());
        // events counts the accepted cases, so each accepted case must append exactly one item,
        // and that item is the last one.
        ASSERT_EQ(Doc().Items().size(), ++events);
        const CItem& added = *Doc().Items().back();
        EXPECT_EQ(added.m_strStation, "Das Erste HD");
        EXPECT_EQ(added.m_strTitle, c.title);
        EXPECT_EQ(added.m_nTransportStreamId, 1019);
        EXPECT_EQ(added.m_nServiceId, 10301);
        // The picked local times, through the event file's programme-guide time and back.
        const QDateTime start(QDate::fromString(QLatin1String(c.startDay), Qt::ISODate),
                              QTime::fromString(QLatin1String(c.startClock), "HH:mm"), Qt::UTC);
        // The expected start moves the picked time back 7200 s and composes it as guide text, then
        // converts it back with ToLocal. For example, 20:15 becomes guide text at 18:15. The shift
        // and the 2 passed to ToLocal must match for the round trip to land on the picked time.
        EXPECT_TRUE(
            added.m_dtStart ==
            EpgTimeText::ToLocal(
                EpgTimeText::Compose(start.addSecs(-7200).toString("yyyyMMdd").toStdString(),
                                     start.addSecs(-7200).toString("HH:mm").toStdString()),
                2, false));
        // Checking the hour and minute directly catches a round trip that went wrong the same way
        // on both sides.
        EXPECT_EQ(added.m_dtStart.GetHour(), start.time().hour());
        EXPECT_EQ(added.m_dtStart.GetMinute(), start.time().minute());
        EXPECT_TRUE(Doc().IsModified());
    }
    // The event that had begun is recorded from the next tick on.
    TickAt(kNow + 1);
    WaitForRecorder();
    // The "Now" case had already begun at kNow, so after the tick its transport stream and service
    // ids are expected among the recorder's calls.
    const std::vector<std::string> calls = recorder.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "19 1019 10301"), calls.end());
}

TEST_F(NewEventTest, CancelAddsNothingAndTheNoteTellsWhereEventsUsuallyComeFrom) {
    Start();
    QString note;
    OnNextDialog([&note](QWidget* shown) {
        auto* dialog = qobject_cast<NewEventDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        // The note is read inside the handler, while the dialog is still shown.
        note = dialog->Note()->text();
        dialog->reject();
    });
    Window().Action(Command::create)->trigger();
    // Rejecting the dialog shows no message and adds no item.
    EXPECT_EQ(note.toStdString(), NewEventDialog::kFrontEndNote);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(Doc().Items().empty());
}

TEST_F(NewEventTest, Screenshots) {
    WriteRecorderChannels();
    clock.now = static_cast<std::int64_t>(kNow) * 1000;
    Start();
    OnNextDialog([](QWidget* shown) {
        auto& dialog = *qobject_cast<NewEventDialog*>(shown);
        dialog.ChooseChannel(1019, 10301);
        dialog.Title()->setText(QStringLiteral("Tatort: Borowski und der gute Mensch"));
        // Starting from the fixed clock keeps the picture the same on every run.
        dialog.StartAround(kNow);
        dialog.adjustSize();
        // The 200 or 100 suffix follows the device pixel ratio, so high-DPI and normal images are
        // saved as separate files.
        test::SaveScreenshot(
            dialog, QStringLiteral("new-event-%1").arg(dialog.devicePixelRatio() > 1 ? 200 : 100));
        dialog.reject();
    });
    Window().Action(Command::create)->trigger();
}

} // namespace
} // namespace kora

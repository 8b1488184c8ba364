// The list's commands, the dialogs they open, and what goes on behind those dialogs.
#include "ui/window/ListCommands.h"

#include "shell/reliability/AwakeGuard.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/dialogs/ChangeEventDialog.h"
#include "ui/dialogs/NewEventDialog.h"
#include "ui/dialogs/OptionsSheet.h"
#include "ui/window/EventHandle.h"
#include "ui/window/UserInputGate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimeEdit>

namespace kora {
namespace {

using test::WindowsFixture;

// What the status bar and the tray say while this event is recorded.
QString RecordingText(const CItem& event) {
    return AwakeGuard::Reason(event.m_strTitle, event.m_strStation, event.m_dtEnd, 0);
}

const std::time_t kNow = 1800000000 - 1800000000 % 3600 + 600; // ten past a whole hour, UTC

class ListCommandsTest : public WindowsFixture {
protected:
    // Four events: one recording now (active), one to come (on), one over (expired), and
    // one more to come.
    void StartWithEvents() {
        Schedule({{"A", "Active", kNow - 600, kNow + 3000, EventStatus::active},
                  {"B", "Coming", kNow + 3600, kNow + 4500, EventStatus::on},
                  {"C", "Over", kNow - 7200, kNow - 6300, EventStatus::expired},
                  {"D", "Later", kNow + 7200, kNow + 8100, EventStatus::on}});
        clock.now = static_cast<std::int64_t>(kNow) * 1000;
        Start();
        WaitForRecorder(); // the first update posts the active event
        ASSERT_EQ(recorder.Calls(), (std::vector<std::string>{"19 1101 28106", "14", "9 -1"}));
    }

    void Mark(int row) { List().MarkRow(row); }
    QAction* Do(Command command) { return Window().Action(command); }
};

TEST_F(ListCommandsTest, SelectAllThenChangeActsOnTheMarkOnly) {
    StartWithEvents();
    Mark(1);
    Do(Command::selectAll)->trigger();
    EXPECT_EQ(List().SelectedCount(), 4);
    QString station;
    OnNextDialog([&station](QWidget* dialog) {
        station = static_cast<ChangeEventDialog*>(dialog)->Edited().m_strStation.c_str();
        static_cast<ChangeEventDialog*>(dialog)->CancelButton()->click();
    });
    Do(Command::change)->trigger();
    EXPECT_EQ(station, "B");
}

TEST_F(ListCommandsTest, SelectAllThenDeleteDeletesAllWithOneRefreshAndStopsTheRecording) {
    StartWithEvents();
    int refreshes = 0;
    QObject::connect(List().model(), &QAbstractItemModel::modelReset,
                     [&refreshes] { ++refreshes; });
    Mark(0);
    Do(Command::selectAll)->trigger();
    Do(Command::deleteEvent)->trigger();
    EXPECT_TRUE(Doc().Items().empty());
    EXPECT_EQ(List().model()->rowCount(), 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(Doc().IsModified());
    WaitForRecorder();
    // The recorded event is gone: its recording must not go on with no end.
    EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{"19 1101 28106", "14", "9 -1", "9 0"}));
    EXPECT_FALSE(Do(Command::deleteEvent)->isEnabled()) << "nothing left to delete";
    EXPECT_TRUE(Do(Command::closeWindow)->isEnabled()) << "Close needs no selection";
}

// The status bar and the tray say what is being recorded, until it stops.
TEST_F(ListCommandsTest, TurnOffTheRecordedEventStopsIt) {
    StartWithEvents();
    const QString recording = RecordingText(*Doc().Items()[0]);
    EXPECT_TRUE(recording.startsWith("Recording \"Active\" on A until "))
        << recording.toStdString();
    EXPECT_EQ(Window().statusBar()->currentMessage(), recording);
    EXPECT_EQ(Tray().ToolTip(), "Koravia Scheduler\n" + recording);
    Mark(0);
    Do(Command::turnOff)->trigger();
    WaitForRecorder();
    EXPECT_EQ(Doc().Items()[0]->m_nStatus, EventStatus::off);
    EXPECT_EQ(recorder.Calls().back(), "9 0");
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Ready");
    EXPECT_EQ(Tray().ToolTip(), "Koravia Scheduler");
}

TEST_F(ListCommandsTest, TurnOffAnExpiredEventShowsOffUntilTheNextTick) {
    StartWithEvents();
    Mark(2);
    Do(Command::turnOff)->trigger();
    WaitForRecorder();
    EXPECT_EQ(Column(4)[2], "off");
    TickAt(kNow + 1);
    WaitForRecorder();
    EXPECT_EQ(Column(4)[2], "expired");
}

TEST_F(ListCommandsTest, ADoubleClickOnEmptySpaceChangesTheMarkedEvent) {
    StartWithEvents();
    Mark(3);
    bool opened = false;
    OnNextDialog([&opened](QWidget* dialog) {
        opened = static_cast<ChangeEventDialog*>(dialog)->Edited().m_strStation == "D";
        static_cast<ChangeEventDialog*>(dialog)->CancelButton()->click();
    });
    Window().resize(600, 400);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_TRUE(opened);
}

TEST_F(ListCommandsTest, ChangeWritesTheEventMarksModifiedAndRefreshes) {
    StartWithEvents();
    Doc().SetModifiedFlag(false);
    Mark(1);
    OnNextDialog([](QWidget* dialog) {
        auto* change = static_cast<ChangeEventDialog*>(dialog);
        change->StartTime()->setTime(change->StartTime()->time().addSecs(60));
        change->OkButton()->click();
    });
    Do(Command::change)->trigger();
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(Doc().Items()[1]->m_dtStart == COleDateTime::FromEpochSeconds(kNow + 3660));
}

TEST_F(ListCommandsTest, ACancelRequestWhileTheChangeDialogIsOpen) {
    StartWithEvents();
    Mark(1);
    OnNextDialog([this](QWidget* dialog) {
        // A CancelEvent from the bus, served by the dialog's own loop.
        const CItem& item = *Doc().Items()[1];
        EXPECT_TRUE(Doc().RemoveEvent(&item));
        Doc().UpdateAllViews();
        static_cast<ChangeEventDialog*>(dialog)->OkButton()->click();
    });
    Do(Command::change)->trigger();
    EXPECT_EQ(Doc().Items().size(), 3u);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back(), ChangeEventDialog::kEventGone);
    EXPECT_EQ(Column(1), (QStringList{"A", "C", "D"}));
}

TEST_F(ListCommandsTest, ATickWhileTheOptionsSheetIsOpenShowsBehindIt) {
    StartWithEvents();
    QString statusBehind;
    OnNextDialog([this, &statusBehind](QWidget* sheet) {
        TickAt(kNow + 3601); // B begins
        WaitForRecorder();
        statusBehind = Column(4)[1];
        static_cast<OptionsSheet*>(sheet)->CancelButton()->click();
    });
    Do(Command::options)->trigger();
    EXPECT_EQ(statusBehind, "active");
}

TEST_F(ListCommandsTest, PreviewPostsAndAFailureShowsTheRecordersMessage) {
    recorder.failures[9] = "Disk full";
    Start();
    Schedule({});
    auto event = std::make_unique<CItem>();
    event->m_nTransportStreamId = 7;
    event->m_nServiceId = 8;
    event->m_nStatus = EventStatus::expired;
    Doc().AppendAsLoaded(std::move(event));
    Doc().UpdateAllViews();
    Mark(0);
    Do(Command::preview)->trigger();
    WaitForRecorder();
    EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{"19 7 8", "14", "9 -1"}));
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back(), "Disk full");
    EXPECT_EQ(messages.icons.back(), IMessageSink::Icon::stop);
    EXPECT_EQ(Doc().Items()[0]->m_nStatus, EventStatus::expired) << "nothing changes";
}

// Keeps the keys a widget receives.
class KeyRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            keys << static_cast<QKeyEvent*>(event)->text();
        }
        return false;
    }
    QStringList keys;
};

TEST_F(ListCommandsTest, InputWaitsWhileTheRecorderIsCalledAndRunsAfterwards) {
    StartWithEvents();
    Mark(0);
    KeyRecorder received;
    List().installEventFilter(&received);
    Do(Command::preview)->trigger(); // two seconds on the recorder
    ASSERT_TRUE(engine->IsRecorderBusy());
    EXPECT_TRUE(frontEnd->InputGate()->IsHolding());
    EXPECT_EQ(Window().statusBar()->currentMessage(), ScheduleEngine::kWaitingForRecorder);
    QTest::keyClick(&List(), Qt::Key_X);
    QTest::keyClick(&List(), Qt::Key_Y);
    QTest::keyClick(&List(), Qt::Key_Z);
    EXPECT_TRUE(received.keys.isEmpty()) << "not acted upon while the recorder is called";
    EXPECT_GE(frontEnd->InputGate()->Held(), 6u);
    WaitForRecorder();
    EXPECT_FALSE(frontEnd->InputGate()->IsHolding());
    EXPECT_EQ(frontEnd->InputGate()->Held(), 0u);
    EXPECT_EQ(received.keys, (QStringList{"x", "y", "z"})) << "afterwards, in their order";
    EXPECT_EQ(Window().statusBar()->currentMessage().toStdString(),
              RecordingText(*Doc().Items()[0]).toStdString())
        << "the previewed event is being recorded";
    List().removeEventFilter(&received);
}

// Closing only hides, which changes nothing in the schedule: it is not held while the
// recorder is called, and the icon comes with the hide (not when the wait is over).
TEST_F(ListCommandsTest, ClosingWhileTheRecorderIsCalledHidesIntoTheTrayAtOnce) {
    StartWithEvents();
    Mark(0);
    Do(Command::preview)->trigger(); // two seconds on the recorder
    ASSERT_TRUE(frontEnd->InputGate()->IsHolding());
    Window().close(); // the path of the window manager's close
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(Tray().IsPresent()) << "a hidden window needs its icon";
    EXPECT_EQ(Tray().RemindersShown(), 1);
    EXPECT_EQ(frontEnd->InputGate()->Held(), 0u);
    WaitForRecorder();
    EXPECT_FALSE(engine->IsRecorderBusy());
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Tray().RemindersShown(), 1) << "the close is not carried out again";
    EXPECT_EQ(exitRequests, 0);
}

class ListKeysTest : public ListCommandsTest {
protected:
    void FocusTheList() {
        QApplication::setActiveWindow(&Window());
        List().setFocus();
        ASSERT_TRUE(List().hasFocus());
    }
};

// The keys the menus show next to Create, Delete Event and Select All do what the menu
// items do while the list has the focus; the menus go on showing them.
TEST_F(ListKeysTest, TheKeysTheMenusShowWorkInTheList) {
    StartWithEvents();
    FocusTheList();
    QSignalSpy selectAll(Do(Command::selectAll), &QAction::triggered);
    Mark(1);
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectAll.count(), 1);
    EXPECT_EQ(List().SelectedCount(), 4);

    Mark(1);
    QTest::keyClick(&List(), Qt::Key_Delete);
    WaitForRecorder();
    EXPECT_EQ(Column(1), (QStringList{"A", "C", "D"}));
    EXPECT_TRUE(Doc().IsModified());

    bool created = false;
    OnNextDialog([&created](QWidget* dialog) {
        created = qobject_cast<NewEventDialog*>(dialog) != nullptr;
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::keyClick(&List(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(created);

    EXPECT_EQ(Do(Command::create)->text(), "&Create...\tCtrl+R");
    EXPECT_EQ(Do(Command::deleteEvent)->text(), "&Delete Event\tDel");
    EXPECT_EQ(Do(Command::selectAll)->text(), "Select&All\tCtrl+A");
}

// In a dialog the same keys belong to the dialog's own fields.
TEST_F(ListKeysTest, TheKeysStayOutOfDialogs) {
    StartWithEvents();
    FocusTheList();
    Mark(1);
    bool tried = false;
    OnNextDialog([&tried](QWidget* dialog) {
        auto* change = static_cast<ChangeEventDialog*>(dialog);
        QApplication::setActiveWindow(change);
        change->StartTime()->setFocus();
        QTest::keyClick(change->StartTime(), Qt::Key_Delete);
        QTest::keyClick(change->StartTime(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(change->StartTime(), Qt::Key_R, Qt::ControlModifier);
        tried = change->StartTime()->hasFocus();
        change->CancelButton()->click();
    });
    Do(Command::change)->trigger();
    EXPECT_TRUE(tried);
    EXPECT_EQ(Doc().Items().size(), 4u);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(List().SelectedCount(), 1);
}

// A key pressed while the recorder is called waits like any input, and then acts once.
TEST_F(ListKeysTest, AKeyWhileTheRecorderIsCalledActsOnceAfterwards) {
    StartWithEvents();
    FocusTheList();
    Mark(0);
    Do(Command::preview)->trigger();
    ASSERT_TRUE(frontEnd->InputGate()->IsHolding());
    Mark(1);
    QSignalSpy deletes(Do(Command::deleteEvent), &QAction::triggered);
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 0) << "held";
    EXPECT_EQ(Doc().Items().size(), 4u);
    WaitForRecorder();
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(Column(1), (QStringList{"A", "C", "D"}));
}

// A command carried out behind the recorder finds its event through a handle: not once the
// event is gone, and not when its place holds another event (a different station or start).
TEST_F(ListCommandsTest, AWaitingCommandFindsOnlyItsOwnEvent) {
    Start();
    Schedule({});
    auto event = std::make_unique<CItem>();
    event->m_strStation = "A";
    event->m_dtStart = COleDateTime::FromEpochSeconds(1'900'000'000);
    Doc().AppendAsLoaded(std::move(event));
    const CItem* item = Doc().Items()[0];
    const EventHandle handle(*item);
    EXPECT_EQ(handle.In(Doc()), item);

    CItem other = *item;
    other.m_strStation = "B"; // the same place, another event
    ASSERT_TRUE(Doc().ReplaceEvent(item, other));
    EXPECT_EQ(handle.In(Doc()), nullptr);
    other.m_strStation = "A";
    other.m_dtStart = COleDateTime::FromEpochSeconds(1'900'000'060);
    ASSERT_TRUE(Doc().ReplaceEvent(item, other));
    EXPECT_EQ(handle.In(Doc()), nullptr);

    ASSERT_TRUE(Doc().RemoveEvent(item));
    EXPECT_EQ(handle.In(Doc()), nullptr);
}

} // namespace
} // namespace kora

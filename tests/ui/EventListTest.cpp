// The event list: its columns and texts, and its sort.
#include "tests/ui/Screenshots.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/window/StartText.h"

#include <QHeaderView>
#include <QStatusBar>

namespace kora {
namespace {

using test::WindowsFixture;

const std::time_t kBase = 1800000000 - 1800000000 % 86400 + 20 * 3600; // an evening, UTC

class EventListTest : public WindowsFixture {};

TEST_F(EventListTest, ColumnsRowsAndStates) {
    Schedule({{"Das Erste", "Tagesschau", kBase, kBase + 900, EventStatus::on},
              {"ZDF", "heute", kBase + 3600, kBase + 4500, EventStatus::active},
              {"arte", "Doku", kBase + 7200, kBase + 9000, EventStatus::off},
              {"3sat", "Kultur", kBase - 86400, kBase - 80000, EventStatus::expired}});
    Start();
    QStringList titles;
    for (int column = 0; column < 6; ++column) {
        titles << List().model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, (QStringList{"Event", "Setting", "Next Occurrence", "Recurrence", "Status",
                                   "Remark"}));
    EXPECT_EQ(Column(0), (QStringList{"Record", "Record", "Record", "Record"}));
    EXPECT_EQ(Column(1), (QStringList{"Das Erste", "ZDF", "arte", "3sat"}));
    EXPECT_EQ(Column(3).first(), "One Time Only");
    EXPECT_EQ(Column(4), (QStringList{"on", "active", "off", "expired"}));
    EXPECT_EQ(Column(5), (QStringList{"Tagesschau", "heute", "Doku", "Kultur"}));
    Window().resize(760, 300);
    test::SaveScreenshot(Window(), "main-window");
}

// Overlapping rows carry a warning sign (a shape, so it reads in high contrast too) and a
// tooltip naming the other event; a row that only touches another carries neither. The
// marks follow the schedule as it changes.
TEST_F(EventListTest, OverlappingRowsAreMarked) {
    Schedule({{"Das Erste", "Tagesschau", kBase, kBase + 900, EventStatus::on},
              {"ZDF", "heute", kBase + 600, kBase + 1800, EventStatus::on},
              {"arte", "Doku", kBase + 1800, kBase + 3600, EventStatus::on}});
    Start();
    const QAbstractItemModel* model = List().model();
    const auto warned = [model](int row) {
        return !model->index(row, 4).data(Qt::DecorationRole).isNull();
    };
    const auto tip = [model](int row) {
        return model->index(row, 1).data(Qt::ToolTipRole).toString();
    };
    EXPECT_TRUE(warned(0));
    EXPECT_TRUE(warned(1));
    EXPECT_FALSE(warned(2));
    EXPECT_EQ(tip(0), "Overlaps ZDF \"heute\" 20:10-20:30");
    EXPECT_EQ(tip(1), "Overlaps Das Erste \"Tagesschau\" 20:00-20:15");
    EXPECT_EQ(tip(2), "arte");
    Window().resize(760, 300);
    test::SaveScreenshot(Window(), "conflict-rows");

    ASSERT_TRUE(Doc().CancelEvent("Das Erste", "20270115", "18:00")); // guide time: 2 h behind
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_FALSE(warned(0));
    EXPECT_FALSE(warned(1));
    EXPECT_EQ(Doc().Items().size(), 2u) << "a conflict removes nothing by itself";
}

TEST(StartText, LocaleTextsAndTheSpecialDays) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    COleDateTime value;
    value.SetDateTime(2004, 3, 15, 22, 15, 0);
    EXPECT_EQ(StartText::Of(value, us), "3/15/2004 10:15:00 PM");
    value.SetDateTime(2004, 3, 15, 0, 0, 0);
    EXPECT_EQ(StartText::Of(value, us), "3/15/2004") << "midnight: the date only";
    EXPECT_EQ(StartText::Of(COleDateTime(0.75, COleDateTime::valid), us), "6:00:00 PM")
        << "day 0: the time only";
    EXPECT_EQ(StartText::Of(COleDateTime(1.0, COleDateTime::invalid), us), "Invalid DateTime");
    EXPECT_EQ(StartText::Of(COleDateTime(1.0, COleDateTime::null), us), "");
    EXPECT_EQ(StartText::Of(COleDateTime(1e9, COleDateTime::valid), us), "Invalid DateTime");
}

// Every locale's own order and separators, always with the year in full.
TEST(StartText, FourDigitYearsInEveryLocale) {
    COleDateTime value;
    value.SetDateTime(2026, 12, 16, 22, 51, 7);
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/16/2026 10:51:07 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "16.12.2026 22:51:07"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "16/12/2026 22:51:07"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "2026/12/16 22:51:07"},
        {QLocale::c(), "16 Dec 2026 22:51:07"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(StartText::Of(value, each.locale), each.text) << each.locale.name().toStdString();
    }
}

TEST_F(EventListTest, SortByHeaderClicksSavedAndRestored) {
    Schedule({{"abc", "b", kBase, kBase + 60, EventStatus::active},
              {"\xC3\xA4rte", "a", kBase + 60, kBase + 120, EventStatus::on},
              {"ABC", "c", kBase + 120, kBase + 180, EventStatus::expired},
              {"Zdf", "d", kBase + 180, kBase + 240, EventStatus::off}});
    Start();
    QHeaderView* header = List().horizontalHeader();
    // Fresh options: column 0 ascending, every row equal, the document's order.
    EXPECT_EQ(List().SortColumn(), 0);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(Column(1), (QStringList{"abc", "\u00e4rte", "ABC", "Zdf"}));

    emit header->sectionClicked(4);
    EXPECT_EQ(Column(4), (QStringList{"expired", "on", "off", "active"}));
    emit header->sectionClicked(4);
    EXPECT_EQ(Column(4), (QStringList{"active", "off", "on", "expired"}));
    EXPECT_FALSE(List().SortAscending());
    emit header->sectionClicked(1);
    EXPECT_TRUE(List().SortAscending());
    // abc and ABC are equal (their order stays); a byte above 127 after every ASCII one.
    EXPECT_EQ(Column(1), (QStringList{"abc", "ABC", "Zdf", "\u00e4rte"}));
    EXPECT_EQ(engine->Options().m_nSortCol, 1);
    EXPECT_EQ(engine->Options().m_bSortAsc, 1);

    // A refresh keeps the sort; so does a restart with the options saved.
    Doc().UpdateAllViews();
    EXPECT_EQ(Column(1), (QStringList{"abc", "ABC", "Zdf", "\u00e4rte"}));
    emit header->sectionClicked(5); // Remark sorts by the title it shows
    EXPECT_EQ(Column(5), (QStringList{"a", "b", "c", "d"}));
    emit header->sectionClicked(2);
    emit header->sectionClicked(2);
    EXPECT_TRUE(engine->SaveOptions().Ok());
    Stop();
    Start();
    EXPECT_EQ(List().SortColumn(), 2);
    EXPECT_FALSE(List().SortAscending());
    EXPECT_EQ(Column(1), (QStringList{"Zdf", "ABC", "\u00e4rte", "abc"}));
}

} // namespace
} // namespace kora

namespace kora {
namespace {

// What became of a recording shows with its event: in "Status" beside the state, in the
// row's image and tooltip; a missed and a recorded expired event never look the same. A
// failure of an event that still counts is said in the status bar and the tray's tooltip
// until the event is over.
TEST_F(EventListTest, OutcomesShowWithTheirEvents) {
    Schedule({{"Das Erste", "Tagesschau", kBase - 7200, kBase - 6300, EventStatus::expired},
              {"ZDF", "heute", kBase - 5400, kBase - 4500, EventStatus::expired},
              {"arte", "Doku", kBase - 600, kBase + 9000, EventStatus::active},
              {"3sat", "Kultur", kBase + 86400, kBase + 90000, EventStatus::on}});
    clock.now = static_cast<std::int64_t>(kBase) * 1000;
    recorder.failures = {{19, "No channel has the numbers 9999,9998"}};
    Start();
    WaitForRecorder(); // the active event is posted at the first update, and fails
    const auto event = [this](int row) { return Doc().Items()[static_cast<std::size_t>(row)]; };
    engine->NoteOutcome(*event(0), {"recorded", "900 s into /videos/Tagesschau.ts"});
    engine->NoteOutcome(*event(1), {"missed", "the computer was asleep while it ran"});
    engine->NoteOutcome(*event(2), {"failed", "No channel has the numbers 9999,9998"});
    QCoreApplication::processEvents();
    EXPECT_EQ(Column(4),
              (QStringList{"expired, recorded", "expired, missed", "active, failed", "on"}));
    const QAbstractItemModel* model = List().model();
    const auto image = [model](int row) {
        return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    EXPECT_NE(image(0), image(1)) << "recorded and missed look different";
    EXPECT_EQ(image(1), image(2)) << "every failure looks alike";
    EXPECT_NE(image(3), image(2));
    EXPECT_EQ(model->index(1, 1).data(Qt::ToolTipRole).toString(),
              "Missed: the computer was asleep while it ran");
    const QString failure = "arte \"Doku\": Recording failed: No channel has the numbers 9999,9998";
    EXPECT_EQ(Window().statusBar()->currentMessage().toStdString(), failure.toStdString());
    Tray().Add(false);
    EXPECT_NE(Tray().ToolTip().indexOf(failure), -1) << Tray().ToolTip().toStdString();
    Window().resize(900, 300);
    test::SaveScreenshot(Window(), "outcomes");

    // Over: the list keeps the outcome, the status bar is ready again.
    TickAt(kBase + 9060);
    WaitForRecorder();
    TickAt(kBase + 9120);
    WaitForRecorder();
    EXPECT_EQ(Column(4).at(2), "expired, failed");
    EXPECT_EQ(Window().statusBar()->currentMessage().toStdString(), "Ready");
}

} // namespace
} // namespace kora

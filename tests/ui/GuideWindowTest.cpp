// The programme guide's window on the real engine: a day of programmes, search, channel
// matching and its correction, the marks, and Record giving the event file's event.
#include "ui/guide/GuideWindow.h"

#include "shell/Translations.h"
#include "tests/support/EventFileText.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/Screenshots.h"
#include "tests/ui/WindowsFixture.h"

#include <fstream>

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>

namespace kora {
namespace {

using test::WindowsFixture;

// 2027-01-15 10:00:00 UTC, the tests' local time.
constexpr std::time_t kNow = 1800007200;

// Two channels the recorder has by name, one it has not; an evening of each, in the
// zone of the files (+0100); and a programme across midnight.
constexpr const char* kGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tv SYSTEM "xmltv.dtd">
<tv generator-info-name="tests">
  <channel id="DasErste.de"><display-name>Das Erste</display-name></channel>
  <channel id="ZDF.de"><display-name>ZDF HD</display-name></channel>
  <channel id="arte.de"><display-name>arte</display-name></channel>
  <programme start="20270115200000 +0100" stop="20270115201500 +0100" channel="DasErste.de">
    <title lang="de">Tagesschau</title></programme>
  <programme start="20270115201500 +0100" stop="20270115214500 +0100" channel="DasErste.de">
    <title lang="de">Tatort</title><sub-title>Borowski und der gute Mensch</sub-title>
    <desc lang="de">Kommissar Borowski ermittelt in Kiel.</desc></programme>
  <programme start="20270115234500 +0100" stop="20270116011500 +0100" channel="DasErste.de">
    <title>Nachtfilm</title></programme>
  <programme start="20270115210000 +0100" stop="20270115220000 +0100" channel="ZDF.de">
    <title>Der Bergdoktor</title><desc>Kein Tatort.</desc></programme>
  <programme start="20270115201500 +0100" stop="20270115220000 +0100" channel="arte.de">
    <title>Themenabend</title></programme>
</tv>
)";

class GuideWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WriteRecorderChannels();
        QDir().mkpath(QString::fromStdString(temp.path() + "/Koravia/guide"));
        std::ofstream(temp.path() + "/Koravia/guide/tv.xml") << kGuide;
        std::ofstream(temp.path() + "/Koravia/guide/broken.xml") << "<tv><channel id=\"x\">";
        clock.now = static_cast<std::int64_t>(kNow) * 1000;
        Start();
    }

    GuideWindow& OpenGuide() {
        Window().Action(Command::guide)->trigger();
        GuideWindow& guide = *frontEnd->Guide();
        if (guide.Guide() == nullptr) {
            QSignalSpy shown(&guide, &GuideWindow::guideShown);
            EXPECT_TRUE(shown.wait(20000));
        }
        guide.Day()->setDate(QDate(2027, 1, 15));
        return guide;
    }

    // A whole day on a fourth channel with a recording and a conflict marked, for a person
    // to look at: screenshots/NAME-100.png (or -200 at twice the scale).
    void SaveDayScreenshot(const char* name) {
        const char* const titles[] = {"Morgenmagazin", "Tagesschau",
                                      "Rote Rosen",    "Sturm der Liebe",
                                      "Brisant",       "Wer weiß denn sowas?",
                                      "Tagesschau",    "Tatort: Borowski und der gute Mensch",
                                      "Tagesthemen",   "Nachtmagazin"};
        std::string day =
            "<tv><channel id=\"one.de\"><display-name>ONE HD</display-name></channel>";
        for (int i = 0; i < 10; ++i) {
            const auto time = [](int slot) {
                const int minutes = 5 * 60 + 30 + slot * 105; // every 1 h 45 from 05:30
                char text[32];
                std::snprintf(text, sizeof text, "2027011%d%02d%02d00 +0000", 5 + minutes / 1440,
                              minutes % 1440 / 60, minutes % 60);
                return std::string(text);
            };
            day += "<programme channel=\"one.de\" start=\"" + time(i) + "\" stop=\"" + time(i + 1) +
                   "\"><title>" + titles[i] + "</title><desc>Mit Untertiteln.</desc></programme>";
        }
        day += "</tv>";
        std::ofstream(temp.path() + "/Koravia/guide/day.xml") << day;
        GuideWindow& guide = OpenGuide();
        const auto row = [&guide](const char* name) {
            return guide.Channels()->row(
                guide.Channels()->findItems(QString::fromUtf8(name), Qt::MatchExactly).value(0));
        };
        guide.Channels()->setCurrentRow(row("Das Erste"));
        RecordRow(guide, 1);
        WaitForRecorder();
        guide.CorrectChannel(static_cast<std::uint32_t>(row("ONE HD")),
                             std::make_pair(1079, 11110));
        guide.Channels()->setCurrentRow(row("ONE HD"));
        guide.Programmes()->clearSelection();
        guide.resize(guide.sizeHint().expandedTo(QSize(900, 420)));
        test::SaveScreenshot(guide, QStringLiteral("%1-%2")
                                        .arg(QLatin1String(name))
                                        .arg(guide.devicePixelRatio() > 1 ? 200 : 100));
    }

    static QStringList Titles(GuideWindow& guide) {
        QStringList titles;
        for (int row = 0; row < guide.Model().rowCount(); ++row) {
            titles << guide.Model().index(row, ProgrammeModel::title).data().toString();
        }
        return titles;
    }
    static QString MarkOf(GuideWindow& guide, int row) {
        return guide.Model().index(row, ProgrammeModel::mark).data().toString();
    }
    static void RecordRow(GuideWindow& guide, int row) {
        guide.Programmes()->setCurrentIndex(guide.Model().index(row, 0));
        guide.RecordAction()->trigger();
    }
};

TEST_F(GuideWindowTest, ADayOfAChannelRecordedAsTheEquivalentEventFile) {
    GuideWindow& guide = OpenGuide();
    ASSERT_EQ(guide.Channels()->count(), 3);
    EXPECT_EQ(guide.Channels()->item(0)->text(), "Das Erste");
    // The broken file is reported with its name; the good one is whole.
    EXPECT_NE(guide.Guide()->guide.Problems().size(), 0u);
    EXPECT_EQ(guide.Guide()->guide.Problems().front().file.find(temp.path() +
                                                                "/Koravia/guide/broken.xml"),
              0u);
    EXPECT_EQ(guide.Status()->text(), "5 programmes, 3 channels");

    guide.Channels()->setCurrentRow(0);
    EXPECT_EQ(Titles(guide),
              (QStringList{"Tagesschau", "Tatort – Borowski und der gute Mensch", "Nachtfilm"}));
    // The next day starts with the programme that runs across midnight.
    guide.Day()->setDate(QDate(2027, 1, 16));
    EXPECT_EQ(Titles(guide), QStringList{"Nachtfilm"});
    guide.Day()->setDate(QDate(2027, 1, 15));

    RecordRow(guide, 1);
    WaitForRecorder();
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();
    ASSERT_EQ(Doc().Items().size(), 1u);
    EXPECT_EQ(MarkOf(guide, 1), "Scheduled");
    EXPECT_EQ(MarkOf(guide, 0), "");

    // The event file a front end would write for it (EPG times: local less 2 hours).
    test::EventFileText file;
    file.station = "Das Erste HD";
    file.startDate = "20270115";
    file.startTime = "17:15";
    file.endDate = "20270115";
    file.endTime = "18:45";
    file.title = "Tatort";
    file.description = "Borowski und der gute Mensch\nKommissar Borowski ermittelt in Kiel.";
    file.rfChannel = "1019,10301";
    const std::string path = temp.File("tatort.tvpi");
    test::TempFolder::WriteFile(path, file.Text());
    const auto fromFile = Doc().ReadEventFile(path);
    ASSERT_NE(fromFile, nullptr);
    const CItem& recorded = *Doc().Items().front();
    EXPECT_EQ(recorded.m_strStation, fromFile->m_strStation);
    EXPECT_TRUE(recorded.m_dtStart == fromFile->m_dtStart);
    EXPECT_TRUE(recorded.m_dtEnd == fromFile->m_dtEnd);
    EXPECT_EQ(recorded.m_strTitle, fromFile->m_strTitle);
    EXPECT_EQ(recorded.m_strDescription, fromFile->m_strDescription);
    EXPECT_EQ(recorded.m_nTransportStreamId, fromFile->m_nTransportStreamId);
    EXPECT_EQ(recorded.m_nServiceId, fromFile->m_nServiceId);
    EXPECT_EQ(recorded.m_dtStart.GetHour(), 19); // 20:15 +0100 is 19:15 here (UTC)

    // Again: the import's duplicate rule, said.
    RecordRow(guide, 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("is in the schedule already"), std::string::npos);
    EXPECT_EQ(Doc().Items().size(), 1u);
}

TEST_F(GuideWindowTest, ConflictsShowBeforeRecordingAndChannelsCanBeCorrected) {
    GuideWindow& guide = OpenGuide();
    guide.Channels()->setCurrentRow(0);
    RecordRow(guide, 1); // Tatort 19:15-20:45 here
    WaitForRecorder();

    // arte: the recorder has no channel of that name; Record says what to do.
    guide.Channels()->setCurrentRow(2);
    ASSERT_EQ(Titles(guide), QStringList{"Themenabend"});
    EXPECT_EQ(MarkOf(guide, 0), "") << "no recorder channel: nothing to conflict";
    messages.messages.clear();
    RecordRow(guide, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("The recorder has no channel for arte"), std::string::npos);

    // Corrected to ZDF HD's numbers: kept in the settings, and now it would conflict.
    guide.CorrectChannel(2, std::make_pair(1079, 11110));
    EXPECT_EQ(profile.GetProfileString("GuideChannels", "arte.de", ""), "1079,11110");
    EXPECT_EQ(guide.MatchOf(2)->how, guide::ChannelMatch::How::Correction);
    guide.Channels()->setCurrentRow(2);
    EXPECT_EQ(MarkOf(guide, 0).left(9), "Conflict:");
    // Marked as not recorded: no recorder channel again.
    guide.CorrectChannel(2, std::nullopt);
    EXPECT_EQ(profile.GetProfileString("GuideChannels", "arte.de", ""), "0,0");
    EXPECT_FALSE(guide.MatchOf(2)->recorder.has_value());

    // A search runs over every channel and day; the channel is shown then.
    guide.Search()->setText(QStringLiteral("TATORT"));
    EXPECT_EQ(Titles(guide),
              (QStringList{"Tatort – Borowski und der gute Mensch", "Der Bergdoktor"}));
    EXPECT_FALSE(guide.Programmes()->isColumnHidden(ProgrammeModel::channel));
    EXPECT_EQ(MarkOf(guide, 0), "Scheduled");
    EXPECT_EQ(MarkOf(guide, 1).left(9), "Conflict:") << "ZDF HD overlaps the recorded Tatort";
    guide.Search()->setText(QStringLiteral("tatort kiel"));
    EXPECT_EQ(guide.Model().rowCount(), 1);
    guide.Search()->clear();
    EXPECT_TRUE(guide.Programmes()->isColumnHidden(ProgrammeModel::channel));
}

// The window goes (the scheduler ends) while a large guide is still being read: the read
// is waited for and its result never delivered to what is gone.
TEST_F(GuideWindowTest, EndingWhileTheGuideIsReadWaitsForTheRead) {
    std::string big = "<tv><channel id=\"big\"><display-name>Big</display-name></channel>";
    for (int i = 0; i < 20000; ++i) {
        const std::time_t at = 1800000000 + static_cast<std::time_t>(i) * 600;
        char begin[32];
        char end[32];
        std::tm parts{};
        gmtime_r(&at, &parts);
        std::strftime(begin, sizeof begin, "%Y%m%d%H%M%S +0000", &parts);
        const std::time_t then = at + 600;
        gmtime_r(&then, &parts);
        std::strftime(end, sizeof end, "%Y%m%d%H%M%S +0000", &parts);
        big += std::string("<programme channel=\"big\" start=\"") + begin + "\" stop=\"" + end +
               "\"><title>Programme</title><desc>" + std::string(200, 'x') + "</desc></programme>";
    }
    big += "</tv>";
    std::ofstream(temp.path() + "/Koravia/guide/big.xml") << big;
    Window().Action(Command::guide)->trigger();
    EXPECT_TRUE(frontEnd->Guide()->IsLoading());
    Stop();
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(GuideWindowTest, Screenshot) {
    SaveDayScreenshot("guide");
}

// The same in German, installed before the windows are made.
class GermanGuideWindowTest : public GuideWindowTest {
protected:
    GermanGuideWindowTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanGuideWindowTest() override { QLocale::setDefault(before); }

    QLocale before;
    Translations german{*QCoreApplication::instance(), QLocale(QLocale::German, QLocale::Germany)};
};

TEST_F(GermanGuideWindowTest, Screenshot) {
    ASSERT_EQ(german.Language(), "de");
    SaveDayScreenshot("de-guide");
}

} // namespace
} // namespace kora

namespace kora {
namespace {

// Today's programmes open at the one on now, with its description in the window.
TEST_F(GuideWindowTest, OpensAtTheProgrammeOnNowWithItsDescription) {
    clock.now = (1800041400LL) * 1000; // 2027-01-15 19:30 UTC: Tatort runs on Das Erste
    Window().Action(Command::guide)->trigger();
    GuideWindow& guide = *frontEnd->Guide();
    QSignalSpy shown(&guide, &GuideWindow::guideShown);
    ASSERT_TRUE(shown.wait(20000));
    guide.Channels()->setCurrentRow(0);
    EXPECT_EQ(guide.Day()->date(), QDate(2027, 1, 15));
    EXPECT_EQ(guide.Programmes()->currentIndex().row(), 1);
    const QString description = guide.Description()->toPlainText();
    EXPECT_TRUE(description.startsWith("Tatort – Borowski und der gute Mensch\n"))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith("Kommissar Borowski ermittelt in Kiel."))
        << description.toStdString();
    // Another day opens at its first programme.
    guide.Day()->setDate(QDate(2027, 1, 16));
    guide.Day()->setDate(QDate(2027, 1, 15));
    guide.Day()->setDate(QDate(2027, 1, 14));
    EXPECT_TRUE(guide.Description()->toPlainText().isEmpty()) << "nothing that day";
}

// Scheduled programmes that overlap are conflicts too, and Record says so when it makes one.
TEST_F(GuideWindowTest, ScheduledProgrammesThatOverlapAreMarkedAndRecordSaysSo) {
    GuideWindow& guide = OpenGuide();
    guide.Channels()->setCurrentRow(0);
    RecordRow(guide, 1); // Tatort 19:15-20:45 UTC
    WaitForRecorder();
    EXPECT_EQ(guide.statusBar()->currentMessage(), "Added Das Erste HD \"Tatort\" 19:15-20:45.");
    guide.Channels()->setCurrentRow(1);
    RecordRow(guide, 0); // Der Bergdoktor 20:00-21:00 UTC on ZDF HD
    WaitForRecorder();
    EXPECT_EQ(guide.statusBar()->currentMessage(),
              "Added ZDF HD \"Der Bergdoktor\" 20:00-21:00. It overlaps Das Erste HD \"Tatort\" "
              "19:15-20:45: the recorder records one station at a time.");
    EXPECT_EQ(MarkOf(guide, 0), "Scheduled, conflict: Das Erste HD \"Tatort\" 19:15-20:45");
    guide.Channels()->setCurrentRow(0);
    EXPECT_EQ(MarkOf(guide, 1), "Scheduled, conflict: ZDF HD \"Der Bergdoktor\" 20:00-21:00");
    EXPECT_EQ(MarkOf(guide, 0), "") << "Tagesschau ends before either";
}

} // namespace
} // namespace kora

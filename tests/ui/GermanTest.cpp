// The scheduler in German: the translation a German locale chooses, texts of each window,
// the list's dates, plural forms and Qt's own button texts; and screenshots of the main
// window, each dialog and the tray menu in German.
#include "core/guide/XmltvTime.h"
#include "import/CEventFileReader.h"
#include "shell/Translations.h"
#include "shell/reliability/OutcomeKeeper.h"
#include "store/FileError.h"
#include "tests/ui/Screenshots.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/QtMessageSink.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ChangeEventDialog.h"
#include "ui/dialogs/NewEventDialog.h"
#include "ui/dialogs/OptionsSheet.h"
#include "ui/dialogs/WelcomeDialog.h"
#include "ui/guide/GuideWindow.h"
#include "ui/window/ScheduleModel.h"

#include <cerrno>
#include <chrono>
#include <functional>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

namespace kora {
namespace {

using test::WindowsFixture;

// 2027-01-15 10:00:00 UTC, the tests' local time.
constexpr std::time_t kNow = 1800007200;

TEST(TranslationsTest, TheLocaleChoosesTheLanguage) {
    const struct {
        QLocale locale;
        const char* language;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "de"},
        {QLocale(QLocale::German, QLocale::Austria), "de"},
        {QLocale(QLocale::German, QLocale::Switzerland), "de"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en"},
        {QLocale(QLocale::French, QLocale::France), "en"}, // no French yet: English
        {QLocale::c(), "en"},
    };
    for (const auto& each : cases) {
        const Translations translations(*QCoreApplication::instance(), each.locale);
        EXPECT_EQ(translations.Language().toStdString(), each.language)
            << each.locale.name().toStdString();
        EXPECT_EQ(translations.QtTranslated(), translations.Language() != QLatin1String("en"))
            << each.locale.name().toStdString() << ": Qt's own texts (qt6-translations-l10n)";
    }
    // Gone with the object: English again.
    EXPECT_EQ(QCoreApplication::translate("kora::MainWindow", "&Event"), "&Event");
}

// German installed for the test's length, with German dates.
class GermanTest : public WindowsFixture {
protected:
    GermanTest()
        : before(QLocale()),
          german(*QCoreApplication::instance(), QLocale(QLocale::German, QLocale::Germany)) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanTest() override { QLocale::setDefault(before); }

    // Triggers the command and lets `act` handle the dialog it opens, then returns (some
    // commands open their dialog from the event loop, after trigger() has returned).
    void WithDialogOf(Command command, const std::function<void(QWidget*)>& act) {
        bool done = false;
        OnNextDialog([&done, &act](QWidget* shown) {
            act(shown);
            done = true;
        });
        Window().Action(command)->trigger();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(done) << "no dialog opened";
    }

    static QString Plural(const char* text, int count) {
        return QCoreApplication::translate("kora::GuideWindow", text, nullptr, count);
    }

    QLocale before;
    Translations german;
};

TEST_F(GermanTest, EveryWindowSpeaksGerman) {
    ASSERT_EQ(german.Language(), "de");
    Schedule({{"Das Erste HD", "Tagesschau", kNow + 3600, kNow + 4500, EventStatus::on}});
    clock.now = static_cast<std::int64_t>(kNow) * 1000;
    Start();
    WaitForRecorder();

    QStringList menus;
    for (const QAction* menu : Window().menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, (QStringList{"&Ereignis", "&Bearbeiten", "&Ansicht", "E&xtras", "&Hilfe"}));
    EXPECT_EQ(Window().Action(Command::create)->text(), "&Erstellen...\tStrg+R");
    EXPECT_EQ(Window().Action(Command::options)->text(), "&Einstellungen...");
    const QAbstractItemModel& list = *List().model();
    EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), "Sender");
    EXPECT_EQ(list.headerData(2, Qt::Horizontal).toString(), "Nächster Termin");
    EXPECT_EQ(Column(4), QStringList{"an"});
    EXPECT_GE(List().columnWidth(4), List().fontMetrics().horizontalAdvance("abgelaufen"))
        << "the longest German state fits";
    EXPECT_EQ(Column(2), QStringList{"15.01.2027 11:00:00"}) << "German dates, the year in full";

    // The scheduler's notices: the journal keeps its English words, the user reads German.
    const CItem& event = *Doc().Items()[0];
    EXPECT_EQ(OutcomeKeeper::NotRecorded(
                  event, QCoreApplication::translate(
                             "kora::OutcomeKeeper",
                             OutcomeKeeper::Reason(ScheduleEngine::MissedReason::asleep).c_str())),
              "Das Erste HD \"Tagesschau\" 11:00-11:15 wurde nicht aufgenommen: der Computer war "
              "währenddessen im Ruhezustand (oder seine Uhr wurde vorgestellt).");
    EXPECT_EQ(OutcomeKeeper::Reason(ScheduleEngine::MissedReason::asleep),
              "the computer was asleep while it ran (or its clock was set forward)");

    // Plural forms.
    EXPECT_EQ(Plural("%n channel(s)", 1), "1 Kanal");
    EXPECT_EQ(Plural("%n channel(s)", 3), "3 Kanäle");
    EXPECT_EQ(Plural("%n programme(s) found", 0), "0 Sendungen gefunden");

    // Qt's own buttons (from Qt's translations) beside the dialogs' own.
    WithDialogOf(Command::options, [](QWidget* shown) {
        auto* sheet = qobject_cast<OptionsSheet*>(shown);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Einstellungen");
        EXPECT_EQ(sheet->CancelButton()->text(), "Abbrechen") << "Qt's own text";
        sheet->CancelButton()->click();
    });
    List().MarkRow(0);
    WithDialogOf(Command::change, [](QWidget* shown) {
        auto* dialog = qobject_cast<ChangeEventDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Ereignis ändern");
        EXPECT_EQ(dialog->CancelButton()->text(), "Abbrechen");
        dialog->CancelButton()->click();
    });

    Window().close(); // into the tray
    ASSERT_NE(Tray().Menu(), nullptr);
    QStringList tray;
    for (const QAction* entry : Tray().Menu()->actions()) {
        tray << entry->text();
    }
    EXPECT_EQ(tray, (QStringList{"Öffnen", "&Beenden"}));
}

// Message boxes in the user's language, recorded instead of shown.
class GermanMessages : public QtMessageSink {
public:
    void ShowMessage(const std::string& text, Icon) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The messages the layers below the windows compose (the schedule file, the event file
// reader, the engine, the file system's failures) reach the user in German; what programs
// read stays English.
TEST_F(GermanTest, TheSchedulersMessagesSpeakGerman) {
    clock.now = static_cast<std::int64_t>(kNow) * 1000;
    Start();
    GermanMessages german;

    test::TempFolder::WriteFile(temp.File("damaged.tvps"), std::string("\x01\x02\x03", 3));
    const std::string damaged = german.Words(engine->OpenSchedule(temp.File("damaged.tvps")));
    EXPECT_EQ(damaged.rfind("Die Zeitplandatei " + temp.File("damaged.tvps") +
                                " konnte nicht gelesen werden: Unerwartetes Dateiformat.\n\nSie "
                                "wurde als ",
                            0),
              0u)
        << damaged;
    EXPECT_NE(damaged.find(" Es konnte kein Ereignis aus ihr gelesen werden."), std::string::npos)
        << damaged;

    NewEvent over;
    over.station = "ZDF HD";
    over.title = "Vorbei";
    over.startDate = over.endDate = "20040101";
    over.startTime = "20:00";
    over.endTime = "21:00";
    over.rfChannel = "1079,11110";
    NewEvent blank = over;
    blank.station = " ";
    NewEvent badDate = over;
    badDate.endDate = "2004013";
    const struct {
        Text text;
        const char* german;
    } cases[] = {
        {FileError{"/srv/a.tvps", EACCES}.Message(),
         "Der Zugriff auf /srv/a.tvps wurde verweigert."},
        {FileError{"/srv/a.tvps", ENOSPC}.Message(),
         "Datenträger voll beim Zugriff auf /srv/a.tvps."},
        {blank.Problem(), "Der Sender fehlt."},
        {badDate.Problem(), "Das Enddatum \"2004013\" ist kein Tag in der Form JJJJMMTT."},
        {guide::XmltvTime::Parse("20241301").error,
         "\"20241301\" ist keine XMLTV-Zeit: es gibt keinen Monat 13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(german.Words(c.text), c.german) << c.text.English();
    }
    const std::string refused = german.Words(engine->AddNewEvent(over).message);
    EXPECT_EQ(refused.rfind("Dieses Ereignis ist bereits vorbei: Es endete am 2004-01-01 ", 0), 0u)
        << refused;

    // The reader shows its reason in German and keeps the English one for programs.
    CEventFileReader reader(german);
    EXPECT_FALSE(reader.ReadText("<tvpi/>", "neu.tvpi"));
    ASSERT_EQ(german.shown.size(), 1u);
    EXPECT_EQ(german.shown[0].rfind("neu.tvpi: das Wurzelelement <tvpi> enthält kein "
                                    "Ereigniselement\nError\n",
                                    0),
              0u)
        << german.shown[0];
    EXPECT_EQ(reader.ErrorString().rfind("neu.tvpi: the root element <tvpi> holds no event "
                                         "element\n",
                                         0),
              0u)
        << reader.ErrorString();
}

// Each window, dialog and the tray menu in German, into the build's screenshots/ (at
// 100 % on the offscreen platform, at 200 % under Xvfb by ScreenshotsAt200Percent).
TEST_F(GermanTest, Screenshots) {
    WriteRecorderChannels();
    Schedule({{"Das Erste HD", "Tagesschau", kNow - 600, kNow + 300, EventStatus::active},
              {"ZDF HD", "Der Bergdoktor", kNow + 3600, kNow + 6300, EventStatus::on},
              {"arte HD", "Die Spur der Steine", kNow + 4000, kNow + 9000, EventStatus::on},
              {"3sat HD", "Kulturzeit", kNow - 90000, kNow - 87000, EventStatus::expired}});
    clock.now = static_cast<std::int64_t>(kNow) * 1000;
    Start();
    WaitForRecorder(); // the commands below open their dialogs at once, not behind it
    const QString scale = QString::number(Window().devicePixelRatio() > 1 ? 200 : 100);
    const auto save = [&scale](QWidget& widget, const char* name) {
        widget.adjustSize();
        test::SaveScreenshot(widget, QStringLiteral("de-%1-%2").arg(QLatin1String(name), scale));
    };
    Window().resize(900, 300);
    QCoreApplication::processEvents();
    test::SaveScreenshot(Window(), QStringLiteral("de-main-window-") + scale);

    List().MarkRow(1);
    WithDialogOf(Command::change, [&save](QWidget* shown) {
        save(*shown, "change-event");
        qobject_cast<QDialog*>(shown)->reject();
    });
    WithDialogOf(Command::create, [&save](QWidget* shown) {
        auto* dialog = qobject_cast<NewEventDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->ChooseChannel(1019, 10301);
        dialog->Title()->setText(QStringLiteral("Tatort: Borowski und der gute Mensch"));
        dialog->StartAround(kNow);
        save(*dialog, "new-event");
        dialog->reject();
    });
    WithDialogOf(Command::options, [&save](QWidget* shown) {
        save(*shown, "options");
        qobject_cast<QDialog*>(shown)->reject();
    });

    WelcomeDialog welcome;
    welcome.show();
    save(welcome, "welcome");
    AboutDialog about("~/.local/share/KoraScheduler.tvpi");
    about.show();
    save(about, "about");

    // A message of the layers below the windows, as the user's message box shows it.
    test::TempFolder::WriteFile(temp.File("KoraScheduler.tvpi"), std::string("\x01\x02", 2));
    QtMessageSink boxes(&Window());
    bool boxShown = false;
    OnNextDialog([&save, &boxShown](QWidget* shown) {
        save(*shown, "message");
        boxShown = true;
        shown->close();
    });
    boxes.Show(engine->OpenSchedule(temp.File("KoraScheduler.tvpi")));
    EXPECT_TRUE(boxShown);

    Window().close(); // into the tray
    ASSERT_NE(Tray().Menu(), nullptr);
    Tray().Menu()->popup(QPoint(0, 0));
    save(*Tray().Menu(), "tray-menu");
    Tray().Menu()->hide();
}

} // namespace
} // namespace kora

// What other programs do with a running scheduler over the bus: cancel events (directly
// and by dispatch identifier), open event files, list the schedule; and what they get
// for calls that make no sense.
#include "store/RecordingJournal.h"
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

#include <filesystem>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

using test::EventFileText;
using test::TempFolder;

// Each test starts its own bus and scheduler through the fixture and then calls the scheduler as
// another program would, by interface and method name on KoraScheduler.Document.
class SchedulerBusTest : public test::SchedulerFixture {
protected:
    // A running scheduler with the usual event (Station 1, 15 March 2004 20:15 EPG),
    // long over: expired from the first tick on, so that nothing changes by itself.
    void StartWithEvent() {
        StartBus();
        TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
        StartScheduler({"--headless", DataFile("e.tvpi")});
        // Status 0 is the state this event reaches at its first tick. The wait ends once the
        // listing holds that one event with that status, so the checks that follow see a schedule
        // that no longer changes.
        ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0}; })) << EventsJson();
    }

    // A reply that is not an error gives "(none)" rather than an empty name, so a comparison with
    // an expected error name fails with readable text.
    QString ErrorName(const QDBusMessage& reply) {
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString("(none)");
    }
};

TEST_F(SchedulerBusTest, CancelEventDirectlyTrueThenFalse) {
    StartWithEvent();
    const auto cancel = [this](const QString& station, const QString& date, const QString& time) {
        const QDBusMessage reply =
            Call("KoraScheduler.IKoraScheduler", "CancelEvent", {station, date, time});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The reply type is checked just above, so a failed call shows up as its own failure and
        // not only as a false result.
        return reply.arguments().value(0).toBool();
    };
    // The event was written with guide time 20:15 on 20040315, and a match needs the station's
    // letter case and the compact date exactly.
    EXPECT_FALSE(cancel("station 1", "20040315", "20:15")) << "letter case counts";
    EXPECT_FALSE(cancel("Station 1", "2004-03-15", "20:15"));
    // CancelEvent takes the event file's guide time and adds the two-hour offset itself, so 22:15
    // becomes 00:15 and finds nothing.
    EXPECT_FALSE(cancel("Station 1", "20040315", "22:15")) << "the offset is added";
    // A dot between hours and minutes is accepted as well as a colon.
    EXPECT_TRUE(cancel("Station 1", "20040315", "20.15"));
    // The same cancel a second time finds nothing, so each event is removed once.
    EXPECT_FALSE(cancel("Station 1", "20040315", "20:15"));
    EXPECT_EQ(EventsJson(), "{\"events\":[]}");
    EXPECT_EQ(StopScheduler(), 0);
    // ReadSchedule reads the file after the process has exited, so the empty result shows the
    // removal reached the disk.
    EXPECT_TRUE(ReadSchedule().empty()) << "the removal is saved";
}

TEST_F(SchedulerBusTest, RemoveEventTakesTheListingsOwnValuesAndTheRevisionTellsOfIt) {
    StartWithEvent();
    const auto revision = [this] {
        const QDBusMessage reply =
            Call("org.freedesktop.DBus.Properties", "Get", {"KoraScheduler.Schedule", "Revision"});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Properties.Get answers with a variant, which is unwrapped from QDBusVariant before being
        // read as an unsigned 64-bit number.
        return reply.arguments().value(0).value<QDBusVariant>().variant().toULongLong();
    };
    const auto remove = [this](const QString& station, double start) {
        const QDBusMessage reply = Call("KoraScheduler.Schedule", "RemoveEvent", {station, start});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toBool();
    };
    const QJsonObject event = QJsonDocument::fromJson(QByteArray::fromStdString(EventsJson()))
                                  .object()["events"]
                                  .toArray()[0]
                                  .toObject();
    // "dt" is a count of days, so adding 1.0/86400 below moves the start by one second.
    const double start = event["start"].toObject()["dt"].toDouble();
    const std::uint64_t before = revision();
    EXPECT_FALSE(remove("station 1", start)) << "letter case counts";
    // The start must match exactly: one second later removes nothing.
    EXPECT_FALSE(remove("Station 1", start + 1.0 / 86400));
    // Failed removals leave the revision unchanged, so a client polling it does not reload for
    // nothing.
    EXPECT_EQ(revision(), before) << "nothing changed";
    EXPECT_TRUE(remove("Station 1", start));
    EXPECT_FALSE(remove("Station 1", start));
    // After one successful removal the revision only has to be larger. The test does not check by
    // how much.
    EXPECT_GT(revision(), before);
    EXPECT_EQ(EventsJson(), "{\"events\":[]}");
    EXPECT_EQ(StopScheduler(), 0);
    EXPECT_TRUE(ReadSchedule().empty()) << "the removal is saved";
}

TEST_F(SchedulerBusTest, TheJournalIsGivenAsJsonAndReadAgainWhenItChanges) {
    RecordingJournal::Entry missed;
    missed.time = 1079381700;
    missed.outcome = "missed";
    missed.station = "Station 1";
    missed.title = "Programme";
    missed.start = "2004-03-15 22:15:00";
    missed.end = "2004-03-15 23:00:00";
    missed.reason = "the scheduler was not running";
    const std::string line = RecordingJournal::Json(missed);
    StartBus();
    // The file holds one valid entry and one line that is not JSON, and the reply must list only
    // the valid one.
    TempFolder::WriteFile(DataFile(RecordingJournal::kFileName), line + "\nnot an outcome\n");
    StartScheduler();
    const auto journal = [this] { return Call("KoraScheduler.Schedule", "Journal"); };
    QDBusMessage reply = journal();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toString().toStdString(), "{\"outcomes\":[" + line + "]}")
        << "the damaged line is left out";
    // The command line's --journal --json prints the same text as the bus reply, followed by a
    // newline.
    EXPECT_EQ(Run({"--journal", "--json"}).out,
              reply.arguments().value(0).toString().toStdString() + "\n")
        << "the same as --journal --json";

    missed.title = "Another";
    TempFolder::WriteFile(DataFile(RecordingJournal::kFileName),
                          line + "\n" + RecordingJournal::Json(missed) + "\n");
    // The file is rewritten between calls, and the second reply lists both entries, so the journal
    // is read again rather than served from what was loaded at start.
    reply = journal();
    EXPECT_EQ(reply.arguments().value(0).toString().toStdString(),
              "{\"outcomes\":[" + line + "," + RecordingJournal::Json(missed) + "]}");

    std::filesystem::remove(DataFile(RecordingJournal::kFileName));
    // A missing journal file is an empty list, not an error.
    EXPECT_EQ(journal().arguments().value(0).toString(), "{\"outcomes\":[]}") << "no journal yet";
    // A folder in the journal's place cannot be read, and the call fails with a message saying
    // why.
    std::filesystem::create_directory(DataFile(RecordingJournal::kFileName));
    reply = journal();
    EXPECT_EQ(ErrorName(reply), "org.freedesktop.DBus.Error.Failed");
    EXPECT_NE(reply.errorMessage().indexOf("cannot be read: it is a folder"), -1)
        << reply.errorMessage().toStdString();
}

TEST_F(SchedulerBusTest, CancelEventByDispatchIdentifier) {
    StartWithEvent();
    // The name is matched regardless of letter case: "cancelevent" gives identifier 1, which
    // Invoke then takes.
    const QDBusMessage id = Call("Koravia.Automation", "GetIDsOfNames", {"cancelevent"});
    ASSERT_EQ(id.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(id.arguments().value(0).toInt(), 1);

    const auto invoke = [this](const QVariantList& arguments) {
        // Invoke takes the dispatch identifier and the arguments as a list of variants.
        return Call("Koravia.Automation", "Invoke", {1, QVariant::fromValue(arguments)});
    };
    // The date as a number arrives as its decimal text.
    QDBusMessage reply = invoke({QVariant::fromValue(QDBusVariant("Station 1")),
                                 QVariant::fromValue(QDBusVariant(20040315)),
                                 QVariant::fromValue(QDBusVariant("20:15"))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The Invoke reply wraps its result in a variant, and the date given as a number still matched
    // the event.
    EXPECT_TRUE(reply.arguments().value(0).value<QDBusVariant>().variant().toBool());
    reply = invoke({QVariant::fromValue(QDBusVariant("Station 1")),
                    QVariant::fromValue(QDBusVariant("20040315")),
                    QVariant::fromValue(QDBusVariant("20:15"))});
    // The same event given with the date as text is already gone, so the reply is false.
    EXPECT_FALSE(reply.arguments().value(0).value<QDBusVariant>().variant().toBool());
}

TEST_F(SchedulerBusTest, NonsenseGetsErrorsAndLeavesTheScheduleAlone) {
    StartWithEvent();
    const std::string before = EventsJson();
    const QVariant station = QVariant::fromValue(QDBusVariant("Station 1"));
    const QVariant date = QVariant::fromValue(QDBusVariant("20040315"));
    const QVariant time = QVariant::fromValue(QDBusVariant("20:15"));
    // Two mebibytes of text, used below for oversized arguments through both interfaces.
    const QString huge(2 * 1024 * 1024, QChar('x'));
    QDBusArgument structure;
    structure.beginStructure();
    structure << 1 << 2;
    // A structure of two integers has no text form, so passing it as the date must be refused as a
    // type mismatch.
    structure.endStructure();

    const struct {
        QString interface, method;
        QVariantList arguments;
        const char* error;
    } cases[] = {
        {"Koravia.Automation",
         "GetIDsOfNames",
         {"Frobnicate"},
         "Koravia.Automation.Error.UnknownName"},
        {"Koravia.Automation",
         "Invoke",
         {7, QVariant::fromValue(QVariantList{station, date, time})},
         "Koravia.Automation.Error.MemberNotFound"},
        {"Koravia.Automation",
         "Invoke",
         {1, QVariant::fromValue(QVariantList{station, date})},
         "Koravia.Automation.Error.BadParamCount"},
        {"Koravia.Automation",
         "Invoke",
         {1, QVariant::fromValue(QVariantList{})},
         "Koravia.Automation.Error.BadParamCount"},
        {"Koravia.Automation",
         "Invoke",
         {1,
          QVariant::fromValue(QVariantList{
              station, QVariant::fromValue(QDBusVariant(QVariant::fromValue(structure))), time})},
         "Koravia.Automation.Error.TypeMismatch"},
        {"Koravia.Automation",
         "Invoke",
         {1,
          QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(huge)), date, time})},
         "Koravia.Automation.Error.Exception"},
        {"KoraScheduler.IKoraScheduler",
         "CancelEvent",
         {huge, "20040315", "20:15"},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"KoraScheduler.IKoraScheduler",
         "CancelEvent",
         {"Station 1", 20040315, "20:15"},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"KoraScheduler.IKoraScheduler",
         "CancelEvent",
         {"Station 1", "20040315"},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"KoraScheduler.IKoraScheduler",
         "Frobnicate",
         {},
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"KoraScheduler.System", "Execute", {1}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    // Each call must fail with exactly the listed error name. Calls whose argument types do not
    // fit a known signature count as unknown methods, and the oversized station fails as
    // InvalidArgs on the direct interface but as Exception through Invoke.
    for (const auto& c : cases) {
        const QDBusMessage reply = Call(c.interface, c.method, c.arguments);
        EXPECT_EQ(ErrorName(reply), QString(c.error)) << c.method.toStdString() << " " << c.error;
    }
    const QDBusMessage mismatch = Call(
        "Koravia.Automation", "Invoke",
        {1,
         QVariant::fromValue(QVariantList{
             station, QVariant::fromValue(QDBusVariant(QVariant::fromValue(structure))), time})});
    // The mismatch message names the argument's position, counted from 1, and its name.
    EXPECT_TRUE(mismatch.errorMessage().contains("Argument 2 (date)"))
        << mismatch.errorMessage().toStdString();

    // Any text is acknowledged; only "[Open(" commands do anything.
    for (const QString& text :
         {QString(), QString("[open(\"x\")]"), QString("[Open("), QString("[Open(\"\")]"), huge,
          QString("[Open(\"") + QString::fromStdString(DataFile("missing.tvpi")) + "\")]",
          QString("[Open(\"/dev/zero\")]"), QString("\x01\x02\u00ff\u4e2d")}) {
        // Execute must be answered every time, whatever the text. The check shows only the first
        // 40 characters so that the huge text does not flood the log.
        const QDBusMessage reply = Call("KoraScheduler.System", "Execute", {text});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << text.left(40).toStdString();
    }
    // None of the calls above, failed or acknowledged, changed the listing.
    EXPECT_EQ(EventsJson(), before);
    // The Open of a missing file is acted on after Execute has been answered, and its failure
    // appears only in the scheduler's output.
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("missing.tvpi: No such file") != std::string::npos;
    })) << Output();
    // Exit status 0 after SIGTERM shows the process survived all of the above.
    EXPECT_EQ(StopScheduler(), 0) << "still alive and well";
}

TEST_F(SchedulerBusTest, ListAndCancelFromTheCommandLine) {
    StartBus();
    auto result = Run({"--list"});
    // Without a scheduler on the bus, --list ends with 1 and a message on standard error.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "KoraScheduler: no scheduler is running on the session bus\n");
    // A --cancel with a station and date but no time ends with 2, the same code the keeping tests
    // show for a wrong command line.
    EXPECT_EQ(Run({"--cancel", "Station 1", "20040315"}).exitCode, 2);

    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    StartScheduler({"--headless", DataFile("e.tvpi")});
    // The event is long over: expired at the first tick after its import, then still; it
    // came in this run, after its end, and the listing says so.
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{0}; })) << EventsJson();
    // The outcome is set after the expiry, so the test waits for it separately from the status.
    ASSERT_TRUE(WaitFor([this] {
        return EventsJson().find("\"outcome\":\"missed\"") != std::string::npos;
    })) << EventsJson();
    result = Run({"--list"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The listing numbers its events, and the first line must start with "1. [".
    EXPECT_EQ(result.out.rfind("1. [", 0), 0u) << result.out;
    // The listing shows 22:15, the guide time 20:15 plus the two-hour offset.
    EXPECT_NE(result.out.find("2004-03-15 22:15:00 - 2004-03-15 23:00:00 | Station 1 | News | tsid "
                              "1101, sid 28106 | The news of the day | missed: it arrived after "
                              "its end\n"),
              std::string::npos)
        << result.out;
    result = Run({"--list", "--json"});
    EXPECT_EQ(result.exitCode, 0);
    // --list --json prints ListEvents' JSON followed by a newline.
    EXPECT_EQ(result.out, EventsJson() + "\n");

    // The time --list shows; the event file's own (programme-guide) time with --guide-time.
    EXPECT_EQ(Run({"--cancel", "Station 1", "20040315", "22:15"}).exitCode, 0);
    // The event was cancelled by the line above, so --guide-time with 20:15 finds no event and
    // ends with 1.
    result = Run({"--cancel", "--guide-time", "Station 1", "20040315", "20:15"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no event"), std::string::npos) << result.err;
    // An empty schedule lists nothing at all, not even a header.
    EXPECT_EQ(Run({"--list"}).out, "");
}

TEST_F(SchedulerBusTest, FilesGoToTheRunningSchedulerFromAnyRoute) {
    StartBus();
    StartScheduler();
    TempFolder::WriteFile(DataFile("e.tvpi"), EventFileText{}.Text());
    EventFileText second;
    second.station = "Station 2";
    TempFolder::WriteFile(DataFile("second file.tvpi"), second.Text());

    // The command line, with a path relative to where it runs.
    const auto forwarded = test::RunProcess(
        "/bin/sh", {"-c", "cd '" + DataFile("") + "' && exec '" + kProgram + "' e.tvpi"});
    // The forwarding start ends at once with status 0 and prints nothing on either stream.
    EXPECT_EQ(forwarded.exitCode, 0) << forwarded.err;
    EXPECT_EQ(forwarded.out + forwarded.err, "");
    // The desktop's open, percent-encoded.
    const QDBusMessage opened =
        Call("org.freedesktop.Application", "Open",
             {QStringList{"file://" + QString::fromStdString(DataFile("second%20file.tvpi")),
                          "https://example.org/x.tvpi"},
              QVariant::fromValue(QVariantMap{})},
             10000, "org.koravia.KoraScheduler", "/org/koravia/KoraScheduler");
    // The space in the file name arrives percent-encoded as %20 and must be decoded. The https URL
    // is refused separately, in the output.
    EXPECT_EQ(opened.type(), QDBusMessage::ReplyMessage) << opened.errorMessage().toStdString();
    // Both files arrived, the one from the command line and the one from Open.
    ASSERT_TRUE(WaitFor([this] { return States().size() == 2; })) << EventsJson();
    EXPECT_NE(EventsJson().find("Station 2"), std::string::npos);
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("https://example.org/x.tvpi: only files") != std::string::npos;
    })) << Output();

    // A file that is not an event file: the running scheduler reports it, the command
    // that handed it over succeeded.
    TempFolder::WriteFile(DataFile("bad.tvpi"), "<tvpi/>");
    // Handing over succeeds even for a file that is not an event file. Only the running scheduler
    // finds that out.
    EXPECT_EQ(Run({DataFile("bad.tvpi")}).exitCode, 0);
    EXPECT_TRUE(WaitFor([this] {
        return Output().find("bad.tvpi: the root element <tvpi> holds no event element") !=
               std::string::npos;
    })) << Output();
    // The bad file added no event.
    EXPECT_EQ(States().size(), 2u);
}

} // namespace
} // namespace kora

namespace kora {
namespace {

// A file handed over with Execute is there for the caller's next call on the same
// connection, although Execute is answered before the file is read: a front end that
// hands a file over and cancels it at once finds it every time.
TEST_F(SchedulerBusTest, AHandedOverFileIsThereForTheCallersNextCall) {
    StartBus();
    StartScheduler();
    // 200 pairs give the ordering many chances to fail if it depended on timing.
    constexpr int kPairs = 200;
    std::vector<QString> commands;
    for (int i = 0; i < kPairs; ++i) {
        EventFileText event;
        event.station = "Station " + std::to_string(i);
        // Events at the end of 2099 never expire during the test, so each one is still there to be
        // cancelled.
        event.startDate = event.endDate = "20991231";
        const std::string path = DataFile("e" + std::to_string(i) + ".tvpi");
        TempFolder::WriteFile(path, event.Text());
        commands.push_back(QString::fromStdString("[Open(\"" + path + "\")]"));
    }
    int found = 0;
    for (int i = 0; i < kPairs; ++i) {
        QDBusMessage execute = QDBusMessage::createMethodCall(
            "KoraScheduler.Document", "/KoraScheduler/Document", "KoraScheduler.System", "Execute");
        execute << commands[static_cast<std::size_t>(i)];
        m_connection->asyncCall(execute); // not waited for: the next call follows at once
        const QDBusMessage cancel =
            Call("KoraScheduler.IKoraScheduler", "CancelEvent",
                 {QString::fromStdString("Station " + std::to_string(i)), "20991231", "20:15"});
        // The time 20:15 is the guide time EventFileText writes by default, so each cancel matches
        // only if its file was already read.
        found += cancel.arguments().value(0).toBool() ? 1 : 0;
    }
    // Every cancel found its event, so no Execute was overtaken by the call after it on the same
    // connection.
    EXPECT_EQ(found, kPairs);
    EXPECT_EQ(EventsJson(), "{\"events\":[]}");
    EXPECT_EQ(StopScheduler(), 0);
}

} // namespace
} // namespace kora

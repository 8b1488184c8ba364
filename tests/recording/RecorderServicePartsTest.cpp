// What kora-recorder learns from the scheduler's list, and the program it runs after a
// recording.
#include "recording/service/AfterRecording.h"
#include "recording/service/ScheduledEvent.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

namespace kora::recording {
namespace {

// An OLE date (local time) for a wall-clock time.
double OleOf(qint64 ms) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return static_cast<double>(base.date().daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray Json(const QList<QByteArray>& events) {
    return "{\"events\":[" + events.join(',') + "]}";
}

QByteArray Event(const char* station, int sid, qint64 startMs, qint64 endMs, int status) {
    return QStringLiteral("{\"station\":\"%1\",\"title\":\"T %1\",\"description\":\"\","
                          "\"start\":{\"status\":0,\"dt\":%2},\"end\":{\"status\":0,\"dt\":%3},"
                          "\"transportStreamId\":1101,\"serviceId\":%4,\"status\":%5}")
        .arg(QLatin1String(station))
        .arg(OleOf(startMs), 0, 'g', 17)
        .arg(OleOf(endMs), 0, 'g', 17)
        .arg(sid)
        .arg(status)
        .toUtf8();
}

TEST(ScheduledEventTest, FindsTheEventBeingRecordedOnTheChannel) {
    const qint64 now = QDateTime(QDate(2026, 12, 17), QTime(20, 5)).toMSecsSinceEpoch();
    const qint64 minute = 60000;
    const QByteArray active = Event("Active", 28106, now - 5 * minute, now + 10 * minute, 3);
    const QByteArray around = Event("Around", 28106, now - minute, now + minute, 2);
    const QByteArray later = Event("Later", 28106, now + minute, now + 2 * minute, 1);
    const QByteArray elsewhere = Event("Elsewhere", 28107, now - minute, now + minute, 3);
    const struct {
        const char* what;
        QByteArray json;
        const char* station; // null: none
    } cases[] = {
        {"the active event", Json({later, around, active}), "Active"},
        {"else the one around now", Json({later, around, elsewhere}), "Around"},
        {"none on the channel now", Json({later, elsewhere}), nullptr},
        {"not the list's JSON", "[1,2", nullptr},
        {"no events", "{}", nullptr},
        {"a date that is not valid",
         Json({Event("Active", 28106, now, now + minute, 3)
                   .replace("\"status\":0", "\"status\":1")}),
         nullptr},
    };
    for (const auto& c : cases) {
        const auto found = ScheduledEvent::Find(c.json, 1101, 28106, now);
        if (c.station == nullptr) {
            EXPECT_FALSE(found) << c.what;
            continue;
        }
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->station, c.station) << c.what;
        EXPECT_EQ(found->title, std::string("T ") + c.station) << c.what;
    }
    const auto found = ScheduledEvent::Find(Json({active}), 1101, 28106, now);
    ASSERT_TRUE(found);
    // To the second: the list's dates are doubles.
    EXPECT_NEAR(static_cast<double>(found->startMs), static_cast<double>(now - 5 * minute), 1000);
    EXPECT_NEAR(static_cast<double>(found->endMs), static_cast<double>(now + 10 * minute), 1000);
}

TEST(ScheduledEventTest, OleDatesOnTheWallClock) {
    EXPECT_EQ(ScheduledEvent::WallClockOf(0.0),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch());
    // Before 1899-12-30 the fraction counts forwards: -1.25 is 29 December, 06:00.
    EXPECT_EQ(ScheduledEvent::WallClockOf(-1.25),
              QDateTime(QDate(1899, 12, 29), QTime(6, 0)).toMSecsSinceEpoch());
    for (const double bad : {std::nan(""), 1e300, -1e9}) {
        EXPECT_FALSE(ScheduledEvent::WallClockOf(bad)) << bad;
    }
}

TEST(AfterRecordingTest, FieldsFillArgumentsAsTheyAreAndOnlyOnce) {
    RecordingOutcome outcome;
    outcome.file = QStringLiteral("/v/Das Erste - x.ts");
    outcome.station = QStringLiteral("Das Erste");
    outcome.title = QStringLiteral("Tom & \"Jerry\"; $(rm -rf ~) {file} `id`");
    const QStringList arguments = AfterRecording::Arguments(
        {"/usr/bin/tool", "--in={file}", "{station}: {title}", "{unknown}", "{file"}, outcome);
    EXPECT_EQ(arguments, (QStringList{"/usr/bin/tool", "--in=/v/Das Erste - x.ts",
                                      "Das Erste: Tom & \"Jerry\"; $(rm -rf ~) {file} `id`",
                                      "{unknown}", "{file"}));
}

// The program runs without a shell, with a time limit; its failure is told, and the
// recording is left as it is.
TEST(AfterRecordingTest, RunsFailsAndIsStoppedInTime) {
    test::TempFolder folder;
    const std::string script = folder.path() + "/after";
    test::TempFolder::WriteFile(script,
                                "#!/bin/sh\n"
                                "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                                "case \"$1\" in fail) exit 3;; hang) exec sleep 30;; esac\n");
    ::chmod(script.c_str(), 0755);
    const std::string recording = folder.path() + "/r.ts";
    test::TempFolder::WriteFile(recording, "TS");
    RecordingOutcome outcome;
    outcome.file = QString::fromStdString(recording);
    outcome.title = QStringLiteral("A; touch \"$0.pwned\" 'x'");
    const struct {
        const char* what;
        std::vector<std::string> command;
        const char* failure; // the start of the failure text; "" for none
    } cases[] = {
        {"success", {script, "ok", "{title}", "{file}"}, ""},
        {"failure", {script, "fail"}, "exit status 3"},
        {"time limit", {script, "hang"}, "stopped after 1 s"},
        {"missing program", {folder.path() + "/missing"}, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream log;
        AfterRecording after(c.command, 1, log);
        QString failure = QStringLiteral("(none)");
        QObject::connect(&after, &AfterRecording::done,
                         [&failure](const QString&, const QString& why) { failure = why; });
        after.Run(outcome);
        QElapsedTimer waited;
        waited.start();
        while (failure == QLatin1String("(none)") && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        if (std::string(c.what) == "missing program") {
            EXPECT_FALSE(failure.isEmpty()) << log.str();
            EXPECT_NE(log.str().find("failed after the recording"), std::string::npos) << log.str();
        } else if (*c.failure == '\0') {
            EXPECT_EQ(failure, QString()) << c.what << ": " << log.str();
            // Each argument came as one, untouched by any shell.
            EXPECT_EQ(test::TempFolder::ReadFile(script + ".args"),
                      "ok\nA; touch \"$0.pwned\" 'x'\n" + recording + "\n");
        } else {
            EXPECT_TRUE(failure.startsWith(QLatin1String(c.failure)))
                << c.what << ": " << failure.toStdString();
            EXPECT_NE(log.str().find("the recording is kept"), std::string::npos) << log.str();
        }
        EXPECT_LT(waited.elapsed(), 5000) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(script + ".pwned"));
    EXPECT_EQ(test::TempFolder::ReadFile(recording), "TS");
}

} // namespace
} // namespace kora::recording

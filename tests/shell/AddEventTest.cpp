// Events added over the bus and with --add: the same event as the equivalent event file,
// and every refusal in words.
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"

namespace kora {
namespace {

using test::EventFileText;
using test::TempFolder;

class AddEventTest : public test::SchedulerFixture {
protected:
    // Tomorrow's 20:15 to 21:45, local time, as an event file has it.
    AddEventTest() {
        // Whole days are counted since the epoch, one is added, and the sum is multiplied back.
        // For example, at 90000 seconds: 90000 / 86400 = 1, plus 1 is 2, and 2 * 86400 = 172800.
        // 20:15 is then 172800 + 72900.
        const std::time_t day = (std::time(nullptr) / 86400 + 1) * 86400;
        SetGuideTimes(event, day + 20 * 3600 + 15 * 60, day + 21 * 3600 + 45 * 60);
        event.station = "Das Erste HD";
        event.title = "Tatort";
        event.description = "Kommissar & Co";
        event.rfChannel = "1019,10301";
    }

    QVariantList Arguments(const EventFileText& e) const {
        // The order is station, start date, start time, end date, end time, channel, title and
        // description. AddEvent takes them in this order.
        return {QString::fromStdString(e.station),   QString::fromStdString(e.startDate),
                QString::fromStdString(e.startTime), QString::fromStdString(e.endDate),
                QString::fromStdString(e.endTime),   QString::fromStdString(e.rfChannel),
                QString::fromStdString(e.title),     QString::fromStdString(e.description)};
    }
    QDBusMessage Add(const EventFileText& e) {
        return Call("KoraScheduler.Schedule", "AddEvent", Arguments(e));
    }

    EventFileText event;
};

TEST_F(AddEventTest, TheBusAddsWhatTheEventFileWouldAndRefusesInWords) {
    StartBus();
    StartScheduler();
    QDBusMessage reply = Add(event);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // Value 0 of a reply is true when the event was added. It is false when it was not.
    EXPECT_TRUE(reply.arguments().value(0).toBool());
    reply = Add(event);
    EXPECT_FALSE(reply.arguments().value(0).toBool()) << "the same station and start again";
    const std::string listed = EventsJson();
    EXPECT_NE(listed.find("\"title\":\"Tatort\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"description\":\"Kommissar & Co\""), std::string::npos) << listed;
    EXPECT_EQ(States(), std::vector<int>{1});

    // The event file with the same values is that event: the import drops it as a duplicate.
    TempFolder::WriteFile(DataFile("same.tvpi"), event.Text());
    Call("KoraScheduler.IKoraScheduler", "CancelEvent",
         {QString::fromStdString(event.station), QString::fromStdString(event.startDate),
          QString::fromStdString(event.startTime)});
    EXPECT_EQ(States(), std::vector<int>{}) << "a cancel with the file's texts finds it";
    EXPECT_TRUE(Add(event).arguments().value(0).toBool());
    // The file is handed to the program while the scheduler runs. Exit 0 and an unchanged listing
    // show it was taken as a duplicate and not refused.
    const auto opened = Run({DataFile("same.tvpi")});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(EventsJson(), listed) << "nothing new from the equivalent file";

    // This feeds the last refusal: an event that started an hour before this instant and ended at
    // it.
    const std::time_t yesterday = std::time(nullptr) - 86400;
    const struct {
        void (*change)(EventFileText&, std::time_t);
        const char* message;
    } refusals[] = {
        {[](EventFileText& e, std::time_t) { e.station = ""; }, "The station is missing."},
        {[](EventFileText& e, std::time_t) { e.title = "\x1b[31mred"; },
         "The title holds a control character."},
        {[](EventFileText& e, std::time_t) { e.startDate = "tomorrow"; },
         "The start date \"tomorrow\" is not a day written as YYYYMMDD."},
        {[](EventFileText& e, std::time_t) { e.endTime = "25:00"; },
         "The end time \"25:00\" is not a time written as HH:MM."},
        {[](EventFileText& e, std::time_t) { e.rfChannel = "28106"; },
         "The channel \"28106\" is not a transport stream ID and a service ID (0-65535) "
         "written as TSID,SID."},
        {[](EventFileText& e, std::time_t) { e.endTime = e.startTime; },
         "The end of the event must be later then the start. Please correct your entry."},
        {[](EventFileText& e, std::time_t past) { SetGuideTimes(e, past - 3600, past); },
         "This event is over already: it ended at "},
    };
    for (const auto& refusal : refusals) {
        EventFileText bad = event;
        // Each bad event gets another station, so it cannot be refused as a repeat of the listed
        // one. Each change starts again from the good event.
        bad.station = "Other";
        refusal.change(bad, yesterday);
        reply = Add(bad);
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs") << refusal.message;
        // rfind(message, 0) == 0 tests that the reply starts with the message. The last refusal
        // goes on with the end time, so only its start can be checked.
        EXPECT_EQ(reply.errorMessage().toStdString().rfind(refusal.message, 0), 0u)
            << reply.errorMessage().toStdString();
    }
    EXPECT_EQ(EventsJson(), listed) << "nothing refused was added";
    EXPECT_EQ(StopScheduler(), 0);
    // The count is read after the scheduler has stopped. One event means the bus addition outlived
    // the process.
    EXPECT_EQ(ReadSchedule().size(), 1u) << "the addition is saved";
}

TEST_F(AddEventTest, TheCommandLineAddsThroughTheRunningScheduler) {
    StartBus();
    // The event file's own values: programme-guide times.
    const std::vector<std::string> add = {
        "--add",       "--guide-time", event.station,   event.startDate, event.startTime,
        event.endDate, event.endTime,  event.rfChannel, event.title,     event.description};
    // There is no scheduler yet, so a well-formed --add fails with exit 1 and says why.
    auto result = Run(add);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "KoraScheduler: no scheduler is running on the session bus\n");
    // Too few values give exit 2, the usage error, even with no scheduler running. The count is
    // checked before the bus is asked.
    result = Run({"--add", "Das Erste HD", "20261217", "20:15"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--add needs STATION DATE TIME END-DATE END-TIME TSID,SID TITLE"),
              std::string::npos)
        << result.err;

    StartScheduler();
    result = Run(add);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The second identical --add is refused by the scheduler, and the command exits 1.
    result = Run(add);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("is in the schedule already"), std::string::npos) << result.err;
    // Seven values without a description, and a refusal passed on as it was said.
    std::vector<std::string> other(add.begin(), add.end() - 1);
    other[2] = "ZDF HD";
    EXPECT_EQ(Run(other).exitCode, 0);
    // A new station keeps this from being a duplicate, so the empty title is the only cause of the
    // refusal.
    other[2] = "3sat";
    other[8] = "";
    result = Run(other);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "KoraScheduler: the scheduler answered: The title is missing.\n");
    result = Run({"--list"});
    EXPECT_NE(result.out.find("| Das Erste HD | Tatort | tsid 1019, sid 10301 | Kommissar & Co"),
              std::string::npos)
        << result.out;
    // The ZDF HD line ends right after the channel, because it was added without a description.
    EXPECT_NE(result.out.find("| ZDF HD | Tatort | tsid 1019, sid 10301\n"), std::string::npos)
        << result.out;
}

} // namespace
} // namespace kora

namespace kora {
namespace {

// A person types the times --list shows (local wall-clock time); --guide-time keeps an
// event file's programme-guide times for scripts that copy them from one.
TEST_F(AddEventTest, TheCommandLineTakesTheTimesTheListShows) {
    StartBus();
    StartScheduler();
    const std::time_t day = (std::time(nullptr) / 86400 + 1) * 86400;
    // The date to type is YYYYMMDD. --list shows the same day as YYYY-MM-DD, which is the form
    // built below for matching.
    const std::string date = UtcText(day, "%Y%m%d");
    const std::string shown = UtcText(day, "%Y-%m-%d");
    const auto add = [&](const std::string& time, const std::string& end,
                         std::vector<std::string> more = {}) {
        std::vector<std::string> line = {"--add", "ZDF HD", date,         time,
                                         date,    end,      "1011,11110", "heute journal"};
        // Extra options such as --guide-time go after the eight values.
        line.insert(line.end(), more.begin(), more.end());
        return Run(line);
    };
    auto result = add("02:18", "02:20");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Added ZDF HD \"heute journal\" 02:18-02:20.\n");
    result = Run({"--list"});
    EXPECT_NE(result.out.find(shown + " 02:18:00 - " + shown + " 02:20:00 | ZDF HD"),
              std::string::npos)
        << result.out;
    // The minute --list shows, in either form, finds it; another minute does not.
    result = Run({"--cancel", "ZDF HD", date, "02:19"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no event of \"ZDF HD\" starts at " + date + " 02:19"),
              std::string::npos)
        << result.err;
    // The date as --list prints it, with seconds, is taken as well.
    result = Run({"--cancel", "ZDF HD", shown, "02:18:00"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(States(), std::vector<int>{});

    // Programme-guide times are two hours behind local time here (the default offset).
    result = add("00:18", "00:20", {"--guide-time"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = Run({"--list"});
    EXPECT_NE(result.out.find(shown + " 02:18:00 - " + shown + " 02:20:00 | ZDF HD"),
              std::string::npos)
        << result.out;
    // The listed event is refused when added again in local time, so both forms name the same
    // instant.
    EXPECT_EQ(add("02:18", "02:20").exitCode, 1) << "the same event in local time";
    result = Run({"--cancel", "--guide-time", "ZDF HD", date, "00:18"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(States(), std::vector<int>{});

    // What is not a date or a time is a usage error; --guide-time goes with these two only.
    EXPECT_EQ(Run({"--cancel", "ZDF HD", "tomorrow", "02:18"}).exitCode, 2);
    EXPECT_EQ(Run({"--list", "--guide-time"}).exitCode, 2);
    EXPECT_EQ(StopScheduler(), 0);
}

} // namespace
} // namespace kora

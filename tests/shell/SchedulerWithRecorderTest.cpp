// The scheduler and kora-recorder together on a private session bus, the recorder started
// by D-Bus activation from the scheduler's first tune call, recording a live stream that
// ffmpeg serves on the loopback interface.
#include "tests/recording/LiveStream.h"
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

class SchedulerWithRecorderTest : public test::SchedulerFixture {
protected:
    void SetUp() override {
        if (!test::LiveStream::Available()) {
            GTEST_SKIP() << "ffmpeg and ffprobe are needed (Debian: ffmpeg)";
        }
        m_port = test::LiveStream::FreePort();
        m_activatedRecorder = std::string(KORA_BINARY_DIR) + "/kora-recorder";
        StartBus(true);
        m_recordings = m_bus->Folder().path() + "/recordings";
        std::filesystem::create_directories(ConfigFile("Koravia/channels"));
        test::TempFolder::WriteFile(ConfigFile("Koravia/channels/iptv.m3u"),
                                    "#EXTM3U\n#EXTINF:-1 rf-channel=\"1101,28106\",Das Erste HD\n"
                                    "http://127.0.0.1:" +
                                        std::to_string(m_port) + "/live.ts\n");
        Configure(1);
        m_stream.emplace(m_port);
        m_stream->Start();
    }

    // The recorder's settings (read when it starts).
    void Configure(int graceMinutes) {
        test::TempFolder::WriteFile(
            ConfigFile("Koravia/KoraRecorder.conf"),
            "[Recorder]\nFolder=" + m_recordings +
                "\nMinimumFreeMiB=0\nGraceMinutes=" + std::to_string(graceMinutes) + "\n");
    }

    // An event on the stream's channel from `start` to `end`.
    void Plan(std::time_t start, std::time_t end) {
        CItemArray items;
        items.push_back(std::make_unique<CItem>());
        items[0]->m_strStation = "Das Erste";
        items[0]->m_strTitle = "Tagesschau";
        items[0]->m_dtStart = LocalTime(start);
        items[0]->m_dtEnd = LocalTime(end);
        items[0]->m_nTransportStreamId = 1101;
        items[0]->m_nServiceId = 28106;
        items[0]->m_nStatus = EventStatus::on;
        WriteSchedule(items);
    }

    std::vector<std::string> Named() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_recordings, error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    bool OneFileNamed() const {
        const auto names = Named();
        return names.size() == 1 && names[0].find(".part") == std::string::npos;
    }
    // The journal is made with its first line: under load it may not be there yet.
    bool JournalHolds(const std::string& words) const {
        const std::string path = DataFile("KoraScheduler.journal");
        return std::filesystem::exists(path) &&
               test::TempFolder::ReadFile(path).find(words) != std::string::npos;
    }
    std::string BusLog() const {
        return test::TempFolder::ReadFile(m_bus->Folder().path() + "/bus.log");
    }

    int m_port = 0;
    std::string m_recordings;
    std::optional<test::LiveStream> m_stream;
};

TEST_F(SchedulerWithRecorderTest, AnEventIsRecordedForItsLengthByTheActivatedRecorder) {
    const std::time_t start = std::time(nullptr) + 3;
    const std::time_t end = start + 16;
    Plan(start, end);
    StartScheduler();

    ASSERT_TRUE(WaitFor([this] { return OneFileNamed(); }, 30)) << Output() << BusLog();
    // The outcome comes on the bus once the file is closed: wait for its journal line.
    ASSERT_TRUE(WaitFor([this] { return JournalHolds("recorded"); }, 10)) << Output() << BusLog();
    EXPECT_EQ(StopScheduler(), 0) << Output();
    // Named from the scheduler's list: its station and title, and the event's start.
    EXPECT_EQ(Named()[0], "Das Erste - Tagesschau - " + UtcText(start, "%Y-%m-%d %H-%M") + ".ts");
    const std::string file = m_recordings + "/" + Named()[0];
    const test::LiveStream::Probe probe = test::LiveStream::Check(file);
    // From the prepare call to the tick after the end: the event's length less the 10 s
    // that the first post waits after starting the recorder (the seconds between prepare
    // and record are kept).
    EXPECT_NEAR(probe.videoSeconds, 6.0, 1.5) << Output();
    EXPECT_TRUE(probe.audio);

    // Those 10 s are missing, and the journal says so.
    const test::ProcessResult journal = Run({"--journal", "--json"});
    const QJsonArray outcomes = QJsonDocument::fromJson(QByteArray::fromStdString(journal.out))
                                    .object()
                                    .value("outcomes")
                                    .toArray();
    ASSERT_EQ(outcomes.size(), 1) << journal.out;
    const QJsonObject outcome = outcomes[0].toObject();
    EXPECT_EQ(outcome.value("outcome").toString(), "recorded with gaps");
    EXPECT_EQ(outcome.value("title").toString(), "Tagesschau");
    EXPECT_EQ(outcome.value("start").toString().toStdString(), UtcText(start, "%Y-%m-%d %H:%M:%S"));
    EXPECT_TRUE(outcome.value("reason").toString().contains(" s missing of 16 s")) << journal.out;
    EXPECT_TRUE(outcome.value("reason").toString().contains(QString::fromStdString(file)))
        << journal.out;
    EXPECT_NE(Output().find("Recording incomplete"), std::string::npos) << Output();
}

// A recording the user ends early (here by cancelling its event with the time --list shows)
// is journalled as cut by the user, with what was recorded: no fault of the recording, so
// no "recorded with gaps" and no notice.
TEST_F(SchedulerWithRecorderTest, ARecordingTheUserCancelsIsJournalledAsCut) {
    const std::time_t start = std::time(nullptr) + 2;
    const std::time_t end = start + 60;
    Plan(start, end);
    StartScheduler();
    ASSERT_TRUE(WaitFor(
        [this] {
            const auto names = Named();
            std::error_code error;
            return names.size() == 1 && names[0].ends_with(".part") &&
                   std::filesystem::file_size(m_recordings + "/" + names[0], error) > 100000;
        },
        30))
        << Output() << BusLog();
    const test::ProcessResult cancelled =
        Run({"--cancel", "Das Erste", UtcText(start, "%Y%m%d"), UtcText(start, "%H:%M:%S")});
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.err;
    ASSERT_TRUE(WaitFor([this] { return JournalHolds("\"cut\""); }, 20)) << Output() << BusLog();
    EXPECT_EQ(StopScheduler(), 0) << Output();
    const test::ProcessResult journal = Run({"--journal", "--json"});
    const QJsonArray outcomes = QJsonDocument::fromJson(QByteArray::fromStdString(journal.out))
                                    .object()
                                    .value("outcomes")
                                    .toArray();
    ASSERT_EQ(outcomes.size(), 1) << journal.out;
    const QString reason = outcomes[0].toObject().value("reason").toString();
    EXPECT_TRUE(reason.startsWith("cut by the user: ")) << journal.out;
    EXPECT_TRUE(reason.contains(" s of 60 s recorded into " + QString::fromStdString(m_recordings)))
        << journal.out;
    EXPECT_EQ(Output().find("Recording incomplete"), std::string::npos) << Output();
}

// A scheduler that dies during a recording sends no end call: the recorder ends the
// recording itself after the event's end (and GraceMinutes, 0 here).
TEST_F(SchedulerWithRecorderTest, ARecordingWhoseSchedulerDiedEndsByItself) {
    Configure(0);
    const std::time_t start = std::time(nullptr) + 2;
    const std::time_t end = start + 14;
    Plan(start, end);
    StartScheduler();
    ASSERT_TRUE(WaitFor(
        [this] {
            const auto names = Named();
            return names.size() == 1 && names[0].ends_with(".part");
        },
        20))
        << Output() << BusLog();
    StopScheduler(SIGKILL);
    ASSERT_TRUE(WaitFor([this] { return OneFileNamed(); },
                        static_cast<double>(end - std::time(nullptr)) + 10))
        << BusLog();
    EXPECT_GE(std::time(nullptr), end) << "not before the event's end";
    EXPECT_NE(BusLog().find("the recording ends by itself: no end call came by"), std::string::npos)
        << BusLog();
}

} // namespace
} // namespace kora

// kora-recorder --record as a user runs it, against live streams that ffmpeg serves on the
// loopback interface; ffprobe checks what was recorded.
#include "tests/recording/CannedHttpServer.h"
#include "tests/recording/LiveStream.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace kora::test {
namespace {

class HandRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LiveStream::Available()) {
            GTEST_SKIP() << "ffmpeg and ffprobe are needed (Debian: ffmpeg)";
        }
        m_port = LiveStream::FreePort();
        std::filesystem::create_directories(temp.File("config/Koravia/channels"));
        TempFolder::WriteFile(temp.File("config/Koravia/channels/iptv.m3u"),
                              "#EXTM3U\n#EXTINF:-1 rf-channel=\"1101,28106\",Test TV\n"
                              "http://127.0.0.1:" +
                                  std::to_string(m_port) + "/live.ts\n");
    }

    ProcessResult Record(const std::vector<std::string>& arguments) {
        return RunProcess(std::string(KORA_BINARY_DIR) + "/kora-recorder", arguments,
                          {{"XDG_CONFIG_HOME", temp.File("config")}});
    }

    TempFolder temp;
    int m_port = 0;
};

TEST_F(HandRecordingTest, RecordsTheStreamForTheSecondsAsked) {
    LiveStream stream(m_port);
    stream.Start();
    const ProcessResult result =
        Record({"--record", "1101,28106", "--seconds", "4", "--to", temp.File("test.ts")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind(temp.File("test.ts") + ": ", 0), 0u) << result.out;
    EXPECT_FALSE(std::filesystem::exists(temp.File("test.ts.part")));
    const LiveStream::Probe probe = LiveStream::Check(temp.File("test.ts"));
    EXPECT_NEAR(probe.seconds, 4.0, 1.0);
    EXPECT_NEAR(probe.videoSeconds, 4.0, 1.0);
    EXPECT_TRUE(probe.video);
    EXPECT_TRUE(probe.audio);
}

// The source goes away for a while: the same file goes on once it is back, and the gap is
// told with its times.
TEST_F(HandRecordingTest, ASourceThatStopsAndComesBackContinuesTheFile) {
    LiveStream stream(m_port);
    stream.Start();
    auto recording = std::async(std::launch::async, [this] {
        return Record({"--record", "1101,28106", "--seconds", "10", "--to", temp.File("gap.ts")});
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stream.Stop();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stream.Start();
    const ProcessResult result = recording.get();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\ngap from "), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("the source is back"), std::string::npos) << result.err;
    const LiveStream::Probe probe = LiveStream::Check(temp.File("gap.ts"));
    EXPECT_TRUE(probe.video);
    EXPECT_TRUE(probe.audio);
    // About 3 s before the gap and 5 s after it, less the time to connect again (the
    // stream's ffmpeg needs a moment to listen, and the tries come up to 2 s apart).
    EXPECT_GT(probe.videoSeconds, 5.0) << "what came before and after the gap";
    EXPECT_LT(probe.videoSeconds, 9.0);
}

// A disk that fills during the recording (here a file-size limit): the recording ends,
// what was written is kept under its final name, and the reason is told.
TEST_F(HandRecordingTest, AFullDiskEndsTheRecordingAndKeepsTheFile) {
    LiveStream stream(m_port);
    stream.Start();
    const ProcessResult result =
        RunProcess("/usr/bin/prlimit",
                   {"--fsize=300000", std::string(KORA_BINARY_DIR) + "/kora-recorder", "--record",
                    "1101,28106", "--seconds", "20", "--to", temp.File("full.ts")},
                   {{"XDG_CONFIG_HOME", temp.File("config")}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("failed: File too large"), std::string::npos) << result.err;
    ASSERT_TRUE(std::filesystem::exists(temp.File("full.ts"))) << result.err;
    EXPECT_LE(std::filesystem::file_size(temp.File("full.ts")), 300000u);
    EXPECT_GT(std::filesystem::file_size(temp.File("full.ts")), 0u);
}

TEST_F(HandRecordingTest, AnUnknownChannelOrADeadSourceIsTold) {
    const ProcessResult unknown = Record({"--record", "1,2", "--seconds", "1"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "kora-recorder: no channel has the numbers 1,2 (searched: " +
                               temp.File("config/Koravia/channels/iptv.m3u") +
                               "). See kora-recorder --channels.\n");

    const ProcessResult dead =
        Record({"--record", "1101,28106", "--seconds", "2", "--to", temp.File("dead.ts")});
    EXPECT_EQ(dead.exitCode, 1);
    EXPECT_NE(dead.err.find("kora-recorder: nothing came from http://127.0.0.1:"),
              std::string::npos)
        << dead.err;
    EXPECT_NE(dead.out.find("Connection refused"), std::string::npos) << dead.out;
}

// A source that never gives a byte, whether it answers 404 or refuses: the recording that got
// nothing leaves no file, neither by the name asked for nor by its own name in the folder,
// and says why.
TEST_F(HandRecordingTest, ARecordingThatGotNothingLeavesNoFile) {
    const CannedHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    const std::string refused = "http://127.0.0.1:" + std::to_string(m_port) + "/live.ts";
    TempFolder::WriteFile(temp.File("config/Koravia/channels/more.m3u"),
                          "#EXTM3U\n#EXTINF:-1 rf-channel=\"1011,11110\",ZDF HD\n" +
                              missing.Url("/zdf.ts") + "\n");
    TempFolder::WriteFile(temp.File("config/Koravia/KoraRecorder.conf"),
                          "[Recorder]\nFolder=" + temp.File("videos") + "\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"404, into a file asked for",
         {"--record", "1011,11110", "--seconds", "2", "--to", temp.File("videos/try.ts")},
         "nothing came from " + missing.Url("/zdf.ts") + " (HTTP 404 Not Found)"},
        {"404, into the folder",
         {"--record", "1011,11110", "--seconds", "2"},
         "nothing came from " + missing.Url("/zdf.ts") + " (HTTP 404 Not Found)"},
        {"refused",
         {"--record", "1101,28106", "--seconds", "2", "--to", temp.File("videos/r.ts")},
         "nothing came from " + refused + " (Connection refused)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(temp.File("videos"));
        const ProcessResult result = Record(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("kora-recorder: " + c.message + "; no file was kept\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(FolderEntries(temp.File("videos")), std::vector<std::string>{});
    }
    EXPECT_GE(missing.Requests(), 2);
}

} // namespace
} // namespace kora::test

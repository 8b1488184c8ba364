// The recorder's sources besides a plain HTTP stream: which copy records which channel,
// ffmpeg pulling UDP and HLS streams that ffmpeg sends on the loopback interface, and
// dvbv5-zap (a stand-in that checks its arguments and writes a test picture) with its
// failures: a child that ends, stalls, refuses to stop or is not installed.
#include "recording/sources/StreamSources.h"

#include "recording/sources/ChildStreamCopy.h"
#include "recording/sources/HttpStreamCopy.h"
#include "recording/sources/PlainHttpStreamCopy.h"
#include "tests/recording/EventLoopWait.h"
#include "tests/recording/LiveStream.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kora::test {
namespace {

using recording::Channel;
using recording::ChannelSource;
using recording::ChildStreamCopy;
using recording::HttpStreamCopy;
using recording::PlainHttpStreamCopy;
using recording::RecorderSettings;
using recording::StreamCopy;

// Whether a process is gone, reaped too (a zombie still has its ID).
bool Gone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

// A helper program (a sender, a web server) that runs for the test.
class Helper {
public:
    Helper(const QString& program, const QStringList& arguments) {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        m_process.waitForStarted();
    }
    ~Helper() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// What ffmpeg sends: the same picture and tone as LiveStream's.
QStringList PictureAndTone() {
    QStringList words;
    for (const std::string& word : LiveStream::PictureAndTone()) {
        words << QString::fromStdString(word);
    }
    return words;
}

Channel Stream(const std::string& address) {
    Channel channel;
    channel.name = "Test TV";
    channel.source = ChannelSource::stream;
    channel.address = address;
    return channel;
}

Channel Dvb(const std::string& section, const std::string& file) {
    Channel channel;
    channel.name = section;
    channel.source = ChannelSource::dvb;
    channel.address = section;
    channel.file = file;
    return channel;
}

// How each channel is recorded: the program and its arguments, "plain HTTP" for the copy
// from the socket, "HTTP" for the copy over QtNetwork, or why it cannot be; and what messages call
// the source.
struct SourceCase {
    Channel channel;
    std::string how;
    std::string source;
};

TEST(StreamSourcesTest, EachKindOfChannelGetsItsCopy) {
    const std::string ffmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -probesize 1000000 "
                               "-analyzeduration 1000000 ";
    const std::string copy = " -map 0 -ignore_unknown -c copy -f mpegts pipe:1";
    const std::vector<SourceCase> cases = {
        {Stream("http://example.net/live.ts"), "plain HTTP", "http://example.net/live.ts"},
        {Stream("HTTPS://user:secret@example.net/a.ts"), "HTTP", "https://user@example.net/a.ts"},
        {Stream("https://example.net/hls/index.M3U8?token=1"),
         ffmpeg + "-i https://example.net/hls/index.M3U8?token=1" + copy,
         "https://example.net/hls/index.M3U8?token=1"},
        {Stream("rtsp://cam.example.net:554/stream"),
         ffmpeg + "-rtsp_transport tcp -i rtsp://cam.example.net:554/stream" + copy,
         "rtsp://cam.example.net:554/stream"},
        {Stream("rtsps://cam.example.net/s"),
         ffmpeg + "-rtsp_transport tcp -i rtsps://cam.example.net/s" + copy, ""},
        {Stream("udp://@239.1.1.1:1234"), ffmpeg + "-i udp://@239.1.1.1:1234" + copy, ""},
        {Stream("rtp://@:5004"), ffmpeg + "-i rtp://@:5004" + copy, ""},
        {Dvb("Das Erste HD", "/etc/dvb/channels.conf"),
         "dvbv5-zap -c /etc/dvb/channels.conf -a 2 -o - -p -- Das Erste HD",
         "Das Erste HD (DVB adapter 2)"},
        {Dvb("-minus", "/etc/dvb/channels.conf"),
         "dvbv5-zap -c /etc/dvb/channels.conf -a 2 -o - -p -- -minus", ""},
        {Stream("ftp://example.net/live.ts"),
         "ftp: streams cannot be recorded; kora-recorder "
         "records http, https, HLS (.m3u8), rtsp, rtsps, rtp "
         "and udp streams and DVB channels.",
         ""},
        {Stream("example.net/live.ts"),
         "its address is not a stream's URL; kora-recorder "
         "records http, https, HLS (.m3u8), rtsp, rtsps, rtp and "
         "udp streams and DVB channels.",
         ""},
        {Stream("http:///live.ts"),
         "its address is not a stream's URL; kora-recorder records "
         "http, https, HLS (.m3u8), rtsp, rtsps, rtp and udp streams "
         "and DVB channels.",
         ""},
        {Dvb("", "/etc/dvb/channels.conf"),
         "the DVB channel has no section name or channel file for dvbv5-zap.", ""},
    };
    RecorderSettings settings;
    settings.adapter = 2;
    QNetworkAccessManager network;
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.channel.address);
        const std::optional<QString> why = recording::WhyNotRecordable(c.channel);
        const std::unique_ptr<StreamCopy> made =
            recording::MakeStreamCopy(c.channel, settings, network, -1);
        std::string how;
        if (why) {
            EXPECT_EQ(made, nullptr);
            how = why->toStdString();
        } else if (const auto* child = dynamic_cast<ChildStreamCopy*>(made.get())) {
            how = (QStringList(child->Program()) + child->Arguments()).join(' ').toStdString();
        } else if (dynamic_cast<PlainHttpStreamCopy*>(made.get()) != nullptr) {
            how = "plain HTTP";
        } else if (dynamic_cast<HttpStreamCopy*>(made.get()) != nullptr) {
            how = "HTTP";
        }
        EXPECT_EQ(how, c.how);
        if (!c.source.empty()) {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->Source().toStdString(), c.source);
        }
    }
}

TEST(PlainHttpStreamCopyTest, TheRequestAsSent) {
    const struct {
        const char* url;
        const char* request;
    } cases[] = {
        {"http://example.net/live.ts", "GET /live.ts HTTP/1.0\r\nHost: example.net\r\n"},
        {"http://example.net", "GET / HTTP/1.0\r\nHost: example.net\r\n"},
        {"http://example.net:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:?x=a%20b",
         "GET /1:0:1:6DCA:44D:1:C00000:0:0:0:?x=a%20b HTTP/1.0\r\nHost: example.net:8001\r\n"},
        {"http://[::1]:8080/s", "GET /s HTTP/1.0\r\nHost: [::1]:8080\r\n"},
        {"http://me:p%40ss@box/s",
         "GET /s HTTP/1.0\r\nHost: box\r\nUser-Agent: kora-recorder\r\nAccept: */*\r\n"
         "Authorization: Basic bWU6cEBzcw==\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray request = PlainHttpStreamCopy::Request(QUrl(QString::fromLatin1(c.url)));
        EXPECT_TRUE(request.startsWith(c.request)) << c.url << "\n" << request.toStdString();
        EXPECT_TRUE(request.endsWith("\r\n\r\n")) << c.url;
    }
}

// A server of canned answers on the loopback interface: a redirect is followed, a refusal
// or a redirect away from http:// is a drop that says why.
TEST(PlainHttpStreamCopyTest, AnswersRedirectsAndRefusals) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const std::map<QByteArray, QByteArray> answers = {
        {"/moved", "HTTP/1.1 302 Found\r\nLocation: /live?a=1\r\n\r\n"},
        {"/live?a=1", "HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\n\r\nG-TS-BYTES"},
        {"/missing", "HTTP/1.1 404 Not Found\r\n\r\n"},
        {"/secure", "HTTP/1.1 301 Moved\r\nlocation: https://example.net/x\r\n\r\n"},
        {"/garbage", "SSH-2.0-OpenSSH\r\n\r\n"},
    };
    QList<QByteArray> seen;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = server.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [client, &answers, &seen] {
            const QByteArray request = client->readAll();
            seen << request;
            const QByteArray target = request.split(' ').value(1);
            const auto answer = answers.find(target);
            client->write(answer == answers.end() ? QByteArray("HTTP/1.0 500 No\r\n\r\n")
                                                  : answer->second);
            if (!target.startsWith("/live")) {
                client->disconnectFromHost();
            }
        });
    });
    const struct {
        const char* path;
        const char* dropped; // null: data flows
    } cases[] = {
        {"/moved", nullptr},
        {"/missing", "HTTP 404 Not Found"},
        {"/secure", "HTTP 301 to https://example.net/x, which kora-recorder does not follow"},
        {"/garbage", "the server does not answer in HTTP"},
    };
    for (const auto& c : cases) {
        PlainHttpStreamCopy copy(QUrl(QString::fromLatin1(base + c.path)), -1);
        QString dropped;
        bool flowing = false;
        QObject::connect(&copy, &StreamCopy::dropped,
                         [&dropped](const QString& why) { dropped = why; });
        QObject::connect(&copy, &StreamCopy::firstBytes, [&flowing] { flowing = true; });
        copy.Start();
        QElapsedTimer waited;
        waited.start();
        while (!flowing && dropped.isEmpty() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        copy.Stop();
        if (c.dropped == nullptr) {
            EXPECT_TRUE(flowing) << c.path << ": " << dropped.toStdString();
            EXPECT_EQ(copy.Bytes(), 10) << "the body only, from its first byte";
        } else {
            EXPECT_TRUE(dropped.startsWith(QLatin1String(c.dropped)))
                << c.path << ": " << dropped.toStdString();
        }
    }
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen[1].startsWith("GET /live?a=1 HTTP/1.0\r\n")) << seen[1].toStdString();
}

class ChildSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LiveStream::Available()) {
            GTEST_SKIP() << "ffmpeg and ffprobe are needed (Debian: ffmpeg)";
        }
        // dvbv5-zap is the stand-in, wherever a real one is installed.
        m_environment.Set("PATH", std::string(KORA_SOURCE_DIR) +
                                      "/tests/recording/standin:" + std::getenv("PATH"));
        m_settings.adapter = 1;
        m_environment.Set("KORA_TEST_ADAPTER", "1");
        TempFolder::WriteFile(temp.File("dvb.conf"), "[Other]\n\tSERVICE_ID = 1\n"
                                                     "[Test HD]\n\tSERVICE_ID = 28106\n"
                                                     "\tTRANSPORT_ID = 1101\n");
    }

    void TearDown() override {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    // A copy of `channel` into the file `name` (or into memory, with no name), watched.
    std::unique_ptr<StreamCopy> Make(const Channel& channel, const std::string& name = {}) {
        if (!name.empty()) {
            const std::string path = name.front() == '/' ? name : temp.File(name);
            m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        std::unique_ptr<StreamCopy> copy =
            recording::MakeStreamCopy(channel, m_settings, m_network, name.empty() ? -1 : m_fd);
        EXPECT_NE(copy, nullptr);
        if (copy != nullptr) {
            QObject::connect(copy.get(), &StreamCopy::dropped,
                             [this](const QString& why) { drops.push_back(why.toStdString()); });
            QObject::connect(copy.get(), &StreamCopy::resumed, [this] { ++resumes; });
        }
        return copy;
    }

    Channel TestHd() const { return Dvb("Test HD", temp.File("dvb.conf")); }

    TempFolder temp;
    std::vector<std::string> drops;
    int resumes = 0;
    ScopedEnvironment m_environment;
    RecorderSettings m_settings;
    QNetworkAccessManager m_network;
    int m_fd = -1;
};

TEST_F(ChildSourcesTest, RecordsAUdpStream) {
    const int port = LiveStream::FreePort();
    const std::string url = "udp://127.0.0.1:" + std::to_string(port);
    const std::unique_ptr<StreamCopy> copy = Make(Stream(url), "udp.ts");
    copy->Start();
    const Helper sender(
        "ffmpeg", PictureAndTone() << "-f"
                                   << "mpegts" << QString::fromStdString(url + "?pkt_size=1316"));
    RunFor(4000);
    copy->Stop();
    EXPECT_TRUE(drops.empty()) << ::testing::PrintToString(drops);
    const LiveStream::Probe probe = LiveStream::Check(temp.File("udp.ts"));
    EXPECT_TRUE(probe.video);
    EXPECT_TRUE(probe.audio);
    EXPECT_NEAR(probe.seconds, 4.0, 1.0);
}

TEST_F(ChildSourcesTest, RecordsAnHlsStream) {
    const std::string web = temp.File("web");
    std::filesystem::create_directories(web);
    const Helper segments("ffmpeg", PictureAndTone() << "-f"
                                                     << "hls"
                                                     << "-hls_time"
                                                     << "1"
                                                     << "-hls_list_size"
                                                     << "5"
                                                     << "-hls_flags"
                                                     << "delete_segments"
                                                     << QString::fromStdString(web + "/live.m3u8"));
    const int port = LiveStream::FreePort();
    const Helper server("python3", {"-m", "http.server", "--bind", "127.0.0.1", "--directory",
                                    QString::fromStdString(web), QString::number(port)});
    // A playlist with two segments, and a server that answers.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::filesystem::exists(web + "/live.m3u8") &&
                   TempFolder::ReadFile(web + "/live.m3u8").find("live1.ts") != std::string::npos;
        },
        10000));
    RunFor(500);
    const std::unique_ptr<StreamCopy> copy =
        Make(Stream("http://127.0.0.1:" + std::to_string(port) + "/live.m3u8"), "hls.ts");
    copy->Start();
    ASSERT_TRUE(RunUntil([&] { return copy->Bytes() > 0; }, 10000))
        << ::testing::PrintToString(drops);
    RunFor(4000);
    copy->Stop();
    const LiveStream::Probe probe = LiveStream::Check(temp.File("hls.ts"));
    EXPECT_TRUE(probe.video);
    EXPECT_TRUE(probe.audio);
    // What the playlist held when the recording began, then 4 s live.
    EXPECT_GE(probe.videoSeconds, 3.0);
    EXPECT_LE(probe.videoSeconds, 10.0);
}

// Opened ahead of the record call (in memory), then written: the seconds between are kept.
TEST_F(ChildSourcesTest, RecordsADvbChannelThroughDvbv5Zap) {
    const std::unique_ptr<StreamCopy> copy = Make(TestHd());
    copy->Start();
    ASSERT_TRUE(RunUntil([&] { return copy->Bytes() > 0; }, 5000))
        << ::testing::PrintToString(drops);
    RunFor(1500);
    m_fd = ::open(temp.File("dvb.ts").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    copy->WriteTo(m_fd);
    RunFor(2500);
    copy->Stop();
    EXPECT_TRUE(drops.empty()) << ::testing::PrintToString(drops);
    const LiveStream::Probe probe = LiveStream::Check(temp.File("dvb.ts"));
    EXPECT_TRUE(probe.video);
    EXPECT_TRUE(probe.audio);
    EXPECT_NEAR(probe.videoSeconds, 4.0, 1.0);
}

// What dvbv5-zap says when it gives up is the reason of the drop.
TEST_F(ChildSourcesTest, TheTunersComplaintIsTheReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nosignal", "dvbv5-zap ended with status 1: frontend doesn't lock"},
        {"noadapter", "dvbv5-zap ended with status 1: ERROR Cannot open "
                      "/dev/dvb/adapter1/frontend0: No such file or directory"},
    };
    for (const auto& [mode, reason] : cases) {
        SCOPED_TRACE(mode);
        m_environment.Set("KORA_TEST_DVB", mode);
        drops.clear();
        const std::unique_ptr<StreamCopy> copy = Make(TestHd());
        copy->Start();
        ASSERT_TRUE(RunUntil([&] { return !drops.empty(); }, 5000));
        EXPECT_EQ(drops.front(), reason);
        ASSERT_EQ(copy->Gaps().size(), 1u);
        EXPECT_EQ(copy->Gaps().front().why.toStdString(), reason);
        copy->Stop();
    }
}

// A child that ends (here with status 0) is started again and the file goes on; each end
// is a gap with its times.
TEST_F(ChildSourcesTest, AChildThatEndsIsStartedAgainAndTheFileGoesOn) {
    m_environment.Set("KORA_TEST_DVB", "brief");
    const std::unique_ptr<StreamCopy> copy = Make(TestHd(), "again.ts");
    copy->Start();
    RunFor(7500);
    copy->Stop();
    ASSERT_GE(copy->Gaps().size(), 2u) << ::testing::PrintToString(drops);
    EXPECT_GE(resumes, 2);
    for (const StreamCopy::Gap& gap : copy->Gaps()) {
        // With the last thing it said.
        EXPECT_EQ(gap.why.toStdString().rfind("dvbv5-zap ended: ", 0), 0u) << gap.why.toStdString();
        EXPECT_GT(gap.untilMs, gap.fromMs);
        EXPECT_LT(gap.untilMs - gap.fromMs, 3000);
    }
    const LiveStream::Probe probe = LiveStream::Check(temp.File("again.ts"));
    EXPECT_TRUE(probe.video);
    EXPECT_TRUE(probe.audio);
    // Three runs, two of them whole (2 s), less the starts and pauses.
    EXPECT_GT(probe.videoSeconds, 4.0);
    EXPECT_LE(probe.videoSeconds, 7.0);
}

// A child that runs on without data is ended (and reaped) after the stall time.
TEST_F(ChildSourcesTest, AChildThatStallsIsEndedAndStartedAgain) {
    m_environment.Set("KORA_TEST_DVB", "silent");
    const std::unique_ptr<StreamCopy> copy = Make(TestHd(), "stall.ts");
    auto* child = dynamic_cast<ChildStreamCopy*>(copy.get());
    ASSERT_NE(child, nullptr);
    copy->Start();
    const qint64 first = child->ProcessId();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(RunUntil([&] { return !drops.empty(); }, StreamCopy::kStallMs + 3000));
    EXPECT_EQ(drops.front(), "no data for 5 s (dvbv5-zap: Lock (0x1f) Signal= -60.00dBm)");
    EXPECT_TRUE(Gone(first));
    ASSERT_TRUE(RunUntil([&] { return resumes > 0; }, 3000));
    EXPECT_NE(child->ProcessId(), first);
    copy->Stop();
}

// Stop ends the child, with SIGKILL if SIGTERM is not enough, and reaps it.
TEST_F(ChildSourcesTest, StopLeavesNoChildBehind) {
    for (const std::string mode : {"signal", "stubborn"}) {
        SCOPED_TRACE(mode);
        m_environment.Set("KORA_TEST_DVB", mode);
        const std::unique_ptr<StreamCopy> copy = Make(TestHd(), "/dev/null");
        auto* child = dynamic_cast<ChildStreamCopy*>(copy.get());
        ASSERT_NE(child, nullptr);
        copy->Start();
        ASSERT_TRUE(RunUntil([&] { return copy->Bytes() > 0; }, 5000));
        const qint64 pid = child->ProcessId();
        ASSERT_GT(pid, 0);
        QElapsedTimer stopping;
        stopping.start();
        copy->Stop();
        EXPECT_LT(stopping.elapsed(), ChildStreamCopy::kTermWaitMs + 1000);
        EXPECT_TRUE(Gone(pid));
        EXPECT_EQ(child->ProcessId(), 0);
        EXPECT_TRUE(drops.empty()) << ::testing::PrintToString(drops);
        ::close(std::exchange(m_fd, -1));
    }
}

TEST_F(ChildSourcesTest, AProgramThatIsNotInstalledIsTheReason) {
    m_environment.Set("PATH", temp.path());
    const std::unique_ptr<StreamCopy> copy = Make(Stream("udp://127.0.0.1:9"));
    copy->Start();
    ASSERT_TRUE(RunUntil([&] { return !drops.empty(); }, 5000));
    EXPECT_EQ(drops.front(), "ffmpeg is not installed (not found in PATH)");
    // And it is tried again, within the same gap.
    RunFor(1000);
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(copy->Gaps().size(), 1u);
    EXPECT_EQ(copy->Bytes(), 0);
    copy->Stop();
}

} // namespace
} // namespace kora::test

// kora-recorder answering the scheduler's calls on a private session bus, recording live
// streams that ffmpeg serves on the loopback interface.
#include "tests/recording/CannedHttpServer.h"
#include "tests/recording/LiveStream.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>

namespace kora::test {

// Keeps every RecordingFinished the recorder sends.
class OutcomeListener : public QObject {
    Q_OBJECT

public:
    QList<QVariantList> outcomes;

public slots:
    void Received(const QDBusMessage& message) { outcomes << message.arguments(); }
};

namespace {

class RecorderCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LiveStream::Available()) {
            GTEST_SKIP() << "ffmpeg and ffprobe are needed (Debian: ffmpeg)";
        }
        m_ports = {LiveStream::FreePort(), LiveStream::FreePort(), LiveStream::FreePort()};
        m_bus.Start();
        const std::string config = m_bus.Folder().path() + "/config/Koravia";
        std::filesystem::create_directories(config + "/channels");
        TempFolder::WriteFile(config + "/channels/iptv.m3u",
                              "#EXTM3U\n"
                              "#EXTINF:-1 rf-channel=\"1101,28106\",Das Erste\n" +
                                  Url(0) + "\n#EXTINF:-1 rf-channel=\"1101,28107\",BR\n" + Url(1) +
                                  "\n#EXTINF:-1 rf-channel=\"1101,28108\",Nobody\n" + Url(2) +
                                  "\n#EXTINF:-1 rf-channel=\"1101,28109\",Missing\n" +
                                  m_missing.Url("/missing.ts") + "\n");
        TempFolder::WriteFile(config + "/KoraRecorder.conf",
                              "[Recorder]\nFolder=" + Folder() + "\nMinimumFreeMiB=0\n");
        m_pid = m_bus.Spawn(std::string(KORA_BINARY_DIR) + "/kora-recorder", {},
                            m_bus.Folder().path() + "/recorder.out");
        m_connection.emplace(QDBusConnection::connectToBus(QString::fromStdString(m_bus.Address()),
                                                           QStringLiteral("calls-test")));
        for (int i = 0; i < 200 && !Owned(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_TRUE(Owned()) << Output();
    }

    void TearDown() override {
        if (m_connection) {
            QDBusConnection::disconnectFromBus(QStringLiteral("calls-test"));
        }
    }

    std::string Url(int i) const {
        return "http://127.0.0.1:" + std::to_string(m_ports[i]) + "/live.ts";
    }
    std::string Folder() const { return m_bus.Folder().path() + "/recordings"; }
    std::string Output() const {
        return TempFolder::ReadFile(m_bus.Folder().path() + "/recorder.out");
    }

    bool Owned() {
        const QDBusMessage reply = m_connection->call(
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "NameHasOwner")
            << QStringLiteral("Koravia.Application"));
        return reply.arguments().value(0).toBool();
    }

    // The answer's value, or the error's text after "error: ".
    std::string Invoke(int dispid, const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "Koravia.Application", "/Koravia/Application", "Koravia.Automation", "Invoke");
        call << dispid << QVariant::fromValue(arguments);
        const QDBusMessage reply = m_connection->call(call, QDBus::Block, 30000);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            return "error: " + reply.errorMessage().toStdString();
        }
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString().toStdString();
    }

    // As the scheduler posts an event: tune, prepare, the pause, record.
    void Post(int sid) {
        EXPECT_EQ(Invoke(19, {1101, sid}), "true");
        EXPECT_EQ(Invoke(14), "0");
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_EQ(Invoke(9, {-1}), "0");
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    PrivateSessionBus m_bus;
    // Its reason phrase holds what a terminal would obey.
    const CannedHttpServer m_missing{"HTTP/1.1 404 Not \x1b[2JFound\r\nContent-Length: 0\r\n\r\n"};
    std::vector<int> m_ports;
    pid_t m_pid = -1;
    std::optional<QDBusConnection> m_connection;
};

TEST_F(RecorderCallsTest, CallsThatCannotBeDoneSayWhy) {
    // Where recordings go is said at the start, before the name is taken.
    EXPECT_NE(Output().find("\nkora-recorder: recordings go to " + Folder() + " (Folder in " +
                            m_bus.Folder().path() + "/config/Koravia/KoraRecorder.conf)\n"),
              std::string::npos)
        << Output();
    const std::string searched = m_bus.Folder().path() + "/config/Koravia/channels/iptv.m3u";
    EXPECT_EQ(Invoke(19, {1, 2}), "error: No channel has the numbers 1,2 (searched: " + searched +
                                      "). Add it to a channel file; kora-recorder --channels "
                                      "lists them.");
    EXPECT_EQ(Invoke(14), "error: No channel is chosen: the tune call comes first.");
    EXPECT_EQ(Invoke(9, {0}), "0") << "record 0 with nothing recording does nothing";
    EXPECT_EQ(Invoke(19, {1101, 28108}), "true");
    const std::string refused = Invoke(14);
    EXPECT_EQ(refused.rfind("error: Nobody (" + Url(2) + "): ", 0), 0u) << refused;
    EXPECT_NE(refused.find("refused"), std::string::npos) << refused;
    EXPECT_EQ(Invoke(7), "error: No call with dispid 7.");
    EXPECT_EQ(Invoke(19, {1101}), "error: Tune takes 2 arguments.");
    EXPECT_EQ(Invoke(9, {QStringLiteral("-1")}), "error: Argument 1 is not a 32-bit integer.");
    EXPECT_TRUE(Files().empty());
}

// The scheduler posts the active event again at every refresh: one file, one connection,
// no gap; a post of another channel ends that file and starts the next.
TEST_F(RecorderCallsTest, RepeatedPostsContinueOneFileAndAnotherChannelStartsTheNext) {
    LiveStream first(m_ports[0]);
    LiveStream second(m_ports[1]);
    first.Start();
    second.Start();
    Post(28106);
    Post(28106);
    Post(28106);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Post(28107);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(Invoke(9, {0}), "0");
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 2u) << Output();
    for (const std::string& name : files) {
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
    const auto das = std::find_if(files.begin(), files.end(),
                                  [](const std::string& n) { return n.starts_with("Das Erste"); });
    const auto br = std::find_if(files.begin(), files.end(),
                                 [](const std::string& n) { return n.starts_with("BR"); });
    ASSERT_NE(das, files.end());
    ASSERT_NE(br, files.end());
    // Three posts of 2 s and a second, with what came during the first prepare: about 9 s,
    // all of it in one file.
    const LiveStream::Probe one = LiveStream::Check(Folder() + "/" + *das);
    EXPECT_GT(one.videoSeconds, 7.5) << Output();
    EXPECT_LT(one.videoSeconds, 11.0) << Output();
    const LiveStream::Probe two = LiveStream::Check(Folder() + "/" + *br);
    EXPECT_NEAR(two.videoSeconds, 4.0, 1.5) << Output();
    EXPECT_TRUE(two.audio);
}

// Too little free space in the folder is a refusal at the record call, naming the folder
// and its free space; nothing is written.
TEST_F(RecorderCallsTest, TooLittleFreeSpaceRefusesTheRecordCall) {
    EXPECT_EQ(m_bus.SignalAndWait(m_pid, SIGTERM, 10), 0) << Output();
    TempFolder::WriteFile(m_bus.Folder().path() + "/config/Koravia/KoraRecorder.conf",
                          "[Recorder]\nFolder=" + Folder() + "\nMinimumFreeMiB=4000000000\n");
    m_pid = m_bus.Spawn(std::string(KORA_BINARY_DIR) + "/kora-recorder", {},
                        m_bus.Folder().path() + "/recorder.out");
    for (int i = 0; i < 200 && !Owned(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    LiveStream stream(m_ports[0]);
    stream.Start();
    EXPECT_EQ(Invoke(19, {1101, 28106}), "true");
    EXPECT_EQ(Invoke(14), "0");
    const std::string refused = Invoke(9, {-1});
    EXPECT_EQ(refused.rfind("error: " + Folder() + " has only ", 0), 0u) << refused;
    EXPECT_NE(refused.find("MiB free; recording needs at least 4000000000 MiB (MinimumFreeMiB)."),
              std::string::npos)
        << refused;
    EXPECT_TRUE(Files().empty());
}

TEST_F(RecorderCallsTest, SigtermEndsTheRecordingWithItsFileNamed) {
    LiveStream stream(m_ports[0]);
    stream.Start();
    Post(28106);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(m_bus.SignalAndWait(m_pid, SIGTERM, 10), 0) << Output();
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].find(".part"), std::string::npos) << files[0];
    EXPECT_GT(LiveStream::Check(Folder() + "/" + files[0]).videoSeconds, 2.0);
}

// A source that answers 404: prepare says so; a record call made all the same leaves no file
// when it ends, and RecordingFinished names none (an empty file name) and says why, the
// server's words made printable.
TEST_F(RecorderCallsTest, ARecordingThatGotNothingLeavesNoFileAndSaysWhy) {
    OutcomeListener listener;
    ASSERT_TRUE(m_connection->connect(
        QStringLiteral("Koravia.Application"), QStringLiteral("/Koravia/Application"),
        QStringLiteral("org.koravia.Recorder"), QStringLiteral("RecordingFinished"), &listener,
        SLOT(Received(QDBusMessage))));
    EXPECT_EQ(Invoke(19, {1101, 28109}), "true");
    EXPECT_EQ(Invoke(14),
              "error: Missing (" + m_missing.Url("/missing.ts") + "): HTTP 404 Not \\x1b[2JFound");
    EXPECT_EQ(Invoke(9, {-1}), "0");
    QElapsedTimer waited;
    waited.start();
    // The record call's own source has failed once (and so has its gap with the server's
    // words) when it asks again: a third request.
    while (m_missing.Requests() < 3 && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(Invoke(9, {0}), "0");
    while (listener.outcomes.isEmpty() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(listener.outcomes.size(), 1) << Output();
    const QVariantList outcome = listener.outcomes.front();
    ASSERT_EQ(outcome.size(), 10);
    EXPECT_EQ(outcome[0].toString().toStdString(), "") << "no file named";
    EXPECT_EQ(outcome[1].toString(), QStringLiteral("Missing"));
    EXPECT_EQ(outcome[6].toLongLong(), 0) << "seconds recorded";
    EXPECT_EQ(outcome[9].toString().toStdString(), "nothing came from " +
                                                       m_missing.Url("/missing.ts") +
                                                       " (HTTP 404 Not \\x1b[2JFound)");
    EXPECT_TRUE(Files().empty()) << ::testing::PrintToString(Files());
}

} // namespace
} // namespace kora::test

#include "RecorderCallsTest.moc"

namespace kora::test {
namespace {

// Its bus gone (the session ended), nobody can call it again: an idle recorder ends, and
// does not linger for months.
TEST_F(RecorderCallsTest, AnIdleRecorderEndsWhenItsBusHasGone) {
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("calls-test"));
    m_bus.EndBus();
    EXPECT_EQ(m_bus.WaitForExit(m_pid, 30), 0) << Output();
    EXPECT_NE(Output().find("kora-recorder: the session bus has gone; it ends"), std::string::npos)
        << Output();
}

} // namespace
} // namespace kora::test

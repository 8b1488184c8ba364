// A plain http:// stream as it flows, from a server in the test on the loopback interface:
// the stall time counted from the last data (never from a timer started per piece), what
// is kept in memory before the file is given, and a host given by its name.
#include "recording/sources/PlainHttpStreamCopy.h"
#include "tests/recording/EventLoopWait.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kora::test {
namespace {

using recording::PlainHttpStreamCopy;
using recording::StreamCopy;

constexpr char kHeader[] = "HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\n\r\n";

// Serves every client what `serve` writes, after the header, once the request is in.
class StreamServer {
public:
    explicit StreamServer(std::function<void(QTcpSocket*)> serve) : m_serve(std::move(serve)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
                m_request += client->readAll();
                if (m_request.contains("\r\n\r\n") && !m_answered.contains(client)) {
                    m_answered << client;
                    client->write(kHeader);
                    m_serve(client);
                }
            });
        });
    }
    QString Url(const char* host) const {
        return QStringLiteral("http://%1:%2/live.ts")
            .arg(QLatin1String(host))
            .arg(m_server.serverPort());
    }

private:
    std::function<void(QTcpSocket*)> m_serve;
    QTcpServer m_server;
    QByteArray m_request;
    QList<QTcpSocket*> m_answered;
};

// Data for 6 s, a piece every 100 ms, then none on an open connection: no drop while it
// flows, though that outlasts the stall time; one drop when it has been quiet that long.
TEST(PlainHttpFlowTest, OnlyAStreamQuietForTheStallTimeIsDropped) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastSentMs = -1;
    QTimer pieces;
    StreamServer server([&](QTcpSocket* client) {
        const qint64 began = clock.elapsed();
        QObject::connect(&pieces, &QTimer::timeout, client, [&, client, began] {
            if (clock.elapsed() - began < 6000) {
                client->write(QByteArray(1316, 'G'));
                lastSentMs = clock.elapsed();
            }
        });
        pieces.start(100);
    });
    PlainHttpStreamCopy copy(QUrl(server.Url("127.0.0.1")), -1);
    std::vector<std::pair<qint64, QString>> drops;
    QObject::connect(&copy, &StreamCopy::dropped,
                     [&](const QString& why) { drops.emplace_back(clock.elapsed(), why); });
    copy.Start();
    ASSERT_TRUE(RunUntil([&] { return !drops.empty(); }, 30000));
    copy.Stop();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].second.toStdString(), "no data for 5 s");
    ASSERT_GE(lastSentMs, 5000) << "the stream flowed longer than the stall time";
    // From the last bytes sent (read a moment later): the stall time, give or take the
    // event loop's lateness under load.
    EXPECT_GE(drops[0].first - lastSentMs, StreamCopy::kStallMs - 100);
    EXPECT_LT(drops[0].first - lastSentMs, StreamCopy::kStallMs + 5000);
    EXPECT_GT(copy.Bytes(), 50 * 1316);
}

// Opened ahead of its file, the copy keeps the newest kHeldBytes of a stream that sends
// more, and writes them when it gets the file.
TEST(PlainHttpFlowTest, WithoutAFileTheNewestBytesAreKept) {
    // Numbered 4-byte words, so that the file shows which part of the stream it holds.
    constexpr qint64 kWords = (StreamCopy::kHeldBytes + (8 << 20)) / 4;
    QByteArray stream(kWords * 4, Qt::Uninitialized);
    for (qint64 i = 0; i < kWords; ++i) {
        const quint32 word = static_cast<quint32>(i);
        std::memcpy(stream.data() + i * 4, &word, 4);
    }
    StreamServer server([&](QTcpSocket* client) { client->write(stream); });
    PlainHttpStreamCopy copy(QUrl(server.Url("127.0.0.1")), -1);
    copy.Start();
    ASSERT_TRUE(RunUntil([&] { return copy.Bytes() == stream.size(); }, 60000)) << copy.Bytes();
    TempFolder temp;
    const int fd = ::open(temp.File("held.ts").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    copy.WriteTo(fd);
    copy.Stop();
    ::close(fd);
    const std::string held = TempFolder::ReadFile(temp.File("held.ts"));
    EXPECT_LE(static_cast<qint64>(held.size()), StreamCopy::kHeldBytes);
    // Pieces are let go whole: at most one read's worth less.
    EXPECT_GE(static_cast<qint64>(held.size()),
              StreamCopy::kHeldBytes - PlainHttpStreamCopy::kReadBytes);
    EXPECT_TRUE(
        std::equal(held.begin(), held.end(), stream.end() - static_cast<qsizetype>(held.size())))
        << "the newest bytes, in their order";
}

// A host by its name is looked up, and its addresses tried in turn (localhost may be ::1
// first, where this server does not listen).
TEST(PlainHttpFlowTest, AHostNameIsLookedUp) {
    StreamServer server([](QTcpSocket* client) { client->write("TS"); });
    PlainHttpStreamCopy copy(QUrl(server.Url("localhost")), -1);
    QString dropped;
    QObject::connect(&copy, &StreamCopy::dropped, [&](const QString& why) { dropped = why; });
    copy.Start();
    EXPECT_TRUE(RunUntil([&] { return copy.Bytes() == 2; }, 10000)) << dropped.toStdString();
    copy.Stop();
}

} // namespace
} // namespace kora::test

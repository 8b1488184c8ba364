// The connection a plain HTTP stream is read from: each address tried in turn, the last
// reason told when none takes it, what comes read as it comes.
#include "recording/sources/TcpConnection.h"

#include "tests/recording/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

namespace kora::test {
namespace {

using recording::TcpConnection;

// 127.0.0.2 is a loopback address too, where a server on 127.0.0.1 does not listen.
const QHostAddress kRefusing(QStringLiteral("127.0.0.2"));

// Send follows Connect at once, before any address has taken the connection. The server still gets
// "GET", so the request is held until some address answers.
TEST(TcpConnectionTest, TriesEachAddressInTurnAndReadsWhatComes) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray request;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = server.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [&request, client] {
            request += client->readAll();
            // The bytes are gathered over each readyRead because they may come in more than one
            // piece. The server answers only once the whole "GET" has come.
            if (request == "GET") {
                client->write("TS");
                // Closing right after the write lets the client see the stream's end, which Read
                // reports as 0.
                client->disconnectFromHost();
            }
        });
    });
    TcpConnection connection;
    bool connected = false;
    QString failure;
    QByteArray got;
    bool ended = false;
    QObject::connect(&connection, &TcpConnection::connected, [&] { connected = true; });
    QObject::connect(&connection, &TcpConnection::failed,
                     [&](const QString& why) { failure = why; });
    QObject::connect(&connection, &TcpConnection::readable, [&] {
        char buffer[16];
        // A positive count is data and 0 is the stream's end. A negative result sets neither, so
        // the wait only ends on the end or a failure.
        const qint64 n = connection.Read(buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, n);
        } else if (n == 0) {
            ended = true;
        }
    });
    connection.Connect({kRefusing, QHostAddress(QHostAddress::LocalHost)}, server.serverPort());
    connection.Send("GET");
    // The test also stops on a failure, so it does not wait out the whole limit when neither
    // address connects.
    ASSERT_TRUE(RunUntil([&] { return ended || !failure.isEmpty(); }, 10000));
    EXPECT_TRUE(connected);
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_EQ(request, "GET");
    EXPECT_EQ(got, "TS") << "what came after the first address refused";
}

TEST(TcpConnectionTest, WhenNoAddressTakesItTheLastReasonIsTold) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    // Closing the server leaves a port that nothing listens on, so both addresses refuse.
    server.close();
    const struct {
        const char* name;
        QList<QHostAddress> addresses;
        const char* why;
    } cases[] = {
        {"refused twice", {kRefusing, QHostAddress(QHostAddress::LocalHost)}, "Connection refused"},
        {"no address", {}, "No address to connect to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a connection of its own, so no state is left over from the case before.
        TcpConnection connection;
        QString failure;
        QObject::connect(&connection, &TcpConnection::failed,
                         [&](const QString& why) { failure = why; });
        // With an empty list there is nothing to try. The failure then comes with its own reason
        // and not a socket error.
        connection.Connect(c.addresses, port);
        ASSERT_TRUE(RunUntil([&] { return !failure.isEmpty(); }, 10000));
        EXPECT_EQ(failure.toStdString(), c.why);
    }
}

} // namespace
} // namespace kora::test

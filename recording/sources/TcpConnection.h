#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

namespace kora::recording {

// A TCP connection read straight from its descriptor into the caller's buffer, on the
// program's thread: no buffer of its own, one read() per readiness. QTcpSocket keeps what
// comes in a buffer of its own and asks the kernel how much there is before every read: a
// copy and a system call per piece of a stream that only passes through.
//
// Connect resolves the host (an address as it is, a name through QHostInfo), tries its
// addresses in turn and says `connected`, or `failed` with the last reason; Send queues
// bytes to send (the request); `readable` says that Read has something to give. A
// connection that never answers is the caller's to time out.
//
// Error contract: never throws; failures are `failed` (before the connection is made) and
// Read's result (after).
class TcpConnection : public QObject {
    Q_OBJECT

public:
    explicit TcpConnection(QObject* parent = nullptr);
    ~TcpConnection() override;

    void Connect(const QString& host, quint16 port);
    // To the first of `addresses` that takes the connection.
    void Connect(const QList<QHostAddress>& addresses, quint16 port);
    // Ends the connection or the attempt, quietly: no signal.
    void Close();
    void Send(const QByteArray& bytes);

    // Up to `size` bytes into `buffer`: how many, 0 at the end of the stream, -1 when
    // nothing is there now, -2 on an error (ErrorString says which).
    qint64 Read(char* buffer, qint64 size);
    const QString& ErrorString() const { return m_error; }

signals:
    void connected();
    void readable();
    void failed(const QString& why);

private:
    void TryEach(const QList<QHostAddress>& addresses, quint16 port);
    void TryNext();
    void Writable();
    // Sends what is queued, as far as the socket takes it now.
    void Flush();
    void CloseSocket();

    QSocketNotifier m_read;
    QSocketNotifier m_write;
    int m_fd = -1;
    bool m_connecting = false;
    int m_lookup = -1;
    quint16 m_port = 0;
    QList<QHostAddress> m_addresses; // still to try
    QByteArray m_unsent;
    QString m_error;
};

} // namespace kora::recording

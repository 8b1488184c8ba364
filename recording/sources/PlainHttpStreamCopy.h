#pragma once

#include "recording/sources/StreamCopy.h"
#include "recording/sources/TcpConnection.h"

#include <memory>

#include <QByteArray>
#include <QUrl>

namespace kora::recording {

// A plain http:// MPEG-TS stream read straight from its socket on the program's thread,
// into the buffer that is written to the file: the network access manager hands every
// piece over from a thread of its own, and even a QTcpSocket copies each through a buffer
// of its own, which costs a recording more than the copy itself. It asks in HTTP/1.0, so that no
// server answers in chunks; a user name and password in the URL go as Basic authorisation; a
// redirect to another http:// URL is followed (up to kMostRedirects), one to anything else is a
// drop that names it.
//
// Besides what every StreamCopy drops on: a refused or lost connection, a status other
// than 200, a header that does not end within kMostHeaderBytes.
//
// Error contract: never throws; failures are the signals and Gaps().
class PlainHttpStreamCopy : public StreamCopy {
    Q_OBJECT

public:
    static constexpr int kMostRedirects = 5;
    static constexpr qsizetype kMostHeaderBytes = 64 * 1024;
    // The most one read takes: a fast stream is copied in few large pieces.
    static constexpr qint64 kReadBytes = 512 * 1024;

    PlainHttpStreamCopy(QUrl url, int fd, QObject* parent = nullptr);
    ~PlainHttpStreamCopy() override;

    // Without a password, as it goes into messages and logs.
    QString Source() const override { return m_url.toString(QUrl::RemovePassword); }

    // The request for `url`, as sent.
    static QByteArray Request(const QUrl& url);

protected:
    void Open() override;
    void Close() override;

private:
    void Connect(const QUrl& url);
    void Read();
    // The status line and the header are in m_head: true when the body follows.
    bool Answered();

    QUrl m_url;
    QUrl m_current; // after redirects
    int m_redirects = 0;
    TcpConnection m_connection;
    const std::unique_ptr<char[]> m_buffer; // kReadBytes
    bool m_inBody = false;
    QByteArray m_head;
};

} // namespace kora::recording

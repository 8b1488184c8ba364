#include "recording/sources/PlainHttpStreamCopy.h"

namespace kora::recording {

PlainHttpStreamCopy::PlainHttpStreamCopy(QUrl url, int fd, QObject* parent)
    : StreamCopy(fd, parent), m_url(std::move(url)), m_buffer(new char[kReadBytes]) {
    connect(&m_connection, &TcpConnection::readable, this, &PlainHttpStreamCopy::Read);
    connect(&m_connection, &TcpConnection::failed, this, [this](const QString& why) { Drop(why); });
}

PlainHttpStreamCopy::~PlainHttpStreamCopy() {
    Stop();
}

QByteArray PlainHttpStreamCopy::Request(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) {
        target = "/";
    }
    if (url.hasQuery()) {
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    QByteArray host = url.host(QUrl::EncodeUnicode).toLatin1();
    if (host.contains(':')) {
        host = '[' + host + ']'; // IPv6
    }
    if (url.port() != -1) {
        host += ':' + QByteArray::number(url.port());
    }
    QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: " + host +
                         "\r\nUser-Agent: kora-recorder\r\nAccept: */*\r\n";
    if (!url.userName().isEmpty()) {
        const QByteArray credentials = url.userName(QUrl::FullyDecoded).toUtf8() + ':' +
                                       url.password(QUrl::FullyDecoded).toUtf8();
        request += "Authorization: Basic " + credentials.toBase64() + "\r\n";
    }
    return request + "\r\n";
}

void PlainHttpStreamCopy::Open() {
    m_redirects = 0;
    Connect(m_url);
}

void PlainHttpStreamCopy::Connect(const QUrl& url) {
    m_current = url;
    m_inBody = false;
    m_head.clear();
    m_connection.Connect(url.host(), static_cast<quint16>(url.port(80)));
    // Sent once connected (nothing, when the connection failed at once).
    m_connection.Send(Request(url));
}

void PlainHttpStreamCopy::Close() {
    m_connection.Close();
}

void PlainHttpStreamCopy::Read() {
    // One read a readiness, into the buffer that is written: what is left is there the
    // next time round.
    char* const buffer = m_buffer.get();
    const qint64 got = m_connection.Read(buffer, kReadBytes);
    if (got == 0) {
        Drop(QStringLiteral("the stream ended"));
        return;
    }
    if (got < 0) {
        if (got == -2) {
            Drop(m_connection.ErrorString());
        }
        return;
    }
    if (m_inBody) {
        Deliver(buffer, got);
        return;
    }
    m_head.append(buffer, got);
    const qsizetype end = m_head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_head.size() > kMostHeaderBytes) {
            Drop(QStringLiteral("the server's answer has no end of its header"));
        }
        return;
    }
    const QByteArray body = m_head.mid(end + 4);
    m_head.truncate(end);
    if (!Answered()) {
        return;
    }
    m_inBody = true;
    if (!body.isEmpty()) {
        Deliver(body.constData(), body.size());
    }
}

bool PlainHttpStreamCopy::Answered() {
    const QList<QByteArray> lines = m_head.split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    bool number = false;
    const int code = status.value(1).toInt(&number);
    if (!status.value(0).startsWith("HTTP/") || !number) {
        Drop(QStringLiteral("the server does not answer in HTTP"));
        return false;
    }
    if (code == 200) {
        return true;
    }
    if (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) {
        QByteArray location;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("location:")) {
                location = line.mid(9).trimmed();
            }
        }
        const QUrl next = m_current.resolved(QUrl::fromEncoded(location));
        if (location.isEmpty() || !next.isValid() ||
            next.scheme().toLower() != QLatin1String("http") || next.host().isEmpty()) {
            Drop(QStringLiteral("HTTP %1 to %2, which kora-recorder does not follow from an "
                                "http:// address (put that address in the channel list)")
                     .arg(code)
                     .arg(next.toString(QUrl::RemovePassword)));
            return false;
        }
        if (++m_redirects > kMostRedirects) {
            Drop(QStringLiteral("more than %1 redirects").arg(kMostRedirects));
            return false;
        }
        Close();
        Connect(next);
        return false;
    }
    const qsizetype reason = lines.value(0).indexOf(' ', lines.value(0).indexOf(' ') + 1);
    Drop(QStringLiteral("HTTP %1%2")
             .arg(code)
             .arg(reason < 0 ? QString()
                             : QLatin1Char(' ') +
                                   QString::fromLatin1(lines.value(0).mid(reason + 1).trimmed())));
    return false;
}

} // namespace kora::recording

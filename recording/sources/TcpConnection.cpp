/*
 * Opens a non-blocking TCP connection by hand. Connect either uses a literal address or resolves a
 * name through QHostInfo; TryEach then stores the address list, and TryNext opens one socket per
 * address until a connect() starts. The write notifier hands the attempt's outcome to Writable,
 * which either moves on to the next address or switches to the read notifier and emits connected.
 * Bytes given to Send wait in m_unsent until the connection exists and go out as the socket
 * accepts them; Read takes bytes straight from the descriptor, and m_error keeps the last failure
 * both between attempts and after connecting.
 */
#include "recording/sources/TcpConnection.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostInfo>

namespace kora::recording {
namespace {

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TcpConnection::TcpConnection(QObject* parent)
    : QObject(parent), m_read(QSocketNotifier::Read), m_write(QSocketNotifier::Write) {
    // Both notifiers start disabled and without a socket; TryNext gives them the descriptor once
    // one exists.
    m_read.setEnabled(false);
    m_write.setEnabled(false);
    connect(&m_read, &QSocketNotifier::activated, this, &TcpConnection::readable);
    connect(&m_write, &QSocketNotifier::activated, this, &TcpConnection::Writable);
}

TcpConnection::~TcpConnection() {
    Close();
}

void TcpConnection::Connect(const QString& host, quint16 port) {
    // A literal IPv4 or IPv6 address skips the lookup and is tried at once.
    if (QHostAddress address; address.setAddress(host)) {
        Connect(QList<QHostAddress>{address}, port);
        return;
    }
    // Drops the earlier socket, queue and any pending lookup first, so that a late result from an
    // earlier Connect cannot land on this one.
    Close();
    m_lookup = QHostInfo::lookupHost(host, this, [this, port](const QHostInfo& info) {
        // Cleared first, so that a Close made by a listener of failed does not try to abort a
        // lookup that has already finished.
        m_lookup = -1;
        if (info.addresses().isEmpty()) {
            emit failed(info.errorString().isEmpty() ? QStringLiteral("Host not found")
                                                     : info.errorString());
            return;
        }
        // Not Connect: what was sent meanwhile stays queued.
        TryEach(info.addresses(), port);
    });
}

void TcpConnection::Connect(const QList<QHostAddress>& addresses, quint16 port) {
    Close();
    TryEach(addresses, port);
}

void TcpConnection::TryEach(const QList<QHostAddress>& addresses, quint16 port) {
    m_port = port;
    m_error.clear();
    m_addresses = addresses;
    TryNext();
}

void TcpConnection::TryNext() {
    CloseSocket();
    // An address that cannot even start a connect is skipped, and only the last reason stays in
    // m_error; a failed attempt in progress comes back here from Writable.
    while (!m_addresses.isEmpty()) {
        const QHostAddress address = m_addresses.takeFirst();
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
            ipv4->sin_family = AF_INET;
            ipv4->sin_port = htons(m_port);
            ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof *ipv4;
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
            ipv6->sin6_family = AF_INET6;
            ipv6->sin6_port = htons(m_port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&ipv6->sin6_addr, &bytes, sizeof bytes);
            // A link-local address's zone: an interface's name or number.
            bool number = false;
            // For fe80::1%2 the zone gives scope id 2; for a named zone such as %eth0, toUInt
            // fails and if_nametoindex maps the name, or gives 0 when no interface has it.
            ipv6->sin6_scope_id = address.scopeId().toUInt(&number);
            if (!number && !address.scopeId().isEmpty()) {
                ipv6->sin6_scope_id = ::if_nametoindex(address.scopeId().toLocal8Bit().constData());
            }
            length = sizeof *ipv6;
        } else {
            // Addresses of any other protocol are skipped without setting a reason.
            continue;
        }
        m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0) {
            m_error = SystemText(errno);
            continue;
        }
        // A non-blocking connect normally returns EINPROGRESS; an immediate success takes the same
        // path through the write notifier.
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&storage), length) == 0 ||
            errno == EINPROGRESS) {
            // Writable once the connection is made or refused.
            m_connecting = true;
            m_write.setSocket(m_fd);
            m_write.setEnabled(true);
            return;
        }
        m_error = SystemText(errno);
        CloseSocket();
    }
    // Reached only when the list is used up, so failed carries the last address's reason.
    emit failed(m_error.isEmpty() ? QStringLiteral("No address to connect to") : m_error);
}

void TcpConnection::Writable() {
    if (m_connecting) {
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of the non-blocking connect: 0 on success, otherwise its
        // errno, e.g. ECONNREFUSED, which moves on to the next address.
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        if (error != 0) {
            m_error = SystemText(error);
            TryNext();
            return;
        }
        m_connecting = false;
        m_addresses.clear();
        m_error.clear(); // an earlier address's
        m_write.setEnabled(false);
        m_read.setSocket(m_fd);
        m_read.setEnabled(true);
        // A listener of connected may Close or Connect again, which replaces m_fd; the comparison
        // keeps Flush off a socket that is no longer this connection's.
        const int fd = m_fd;
        emit connected();
        if (fd != m_fd) {
            return; // closed by a listener
        }
    }
    // Sends what Send queued while connecting, and later whatever waited for the socket to take
    // more.
    Flush();
}

void TcpConnection::Send(const QByteArray& bytes) {
    m_unsent += bytes;
    // With no socket yet, or during the attempt, the bytes only queue; Writable sends them once
    // connected.
    if (m_fd >= 0 && !m_connecting) {
        Flush();
    }
}

void TcpConnection::Flush() {
    while (!m_unsent.isEmpty()) {
        // MSG_NOSIGNAL turns a closed peer's SIGPIPE into an EPIPE error here.
        const ssize_t sent = ::send(m_fd, m_unsent.constData(),
                                    static_cast<std::size_t>(m_unsent.size()), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // The socket buffer is full: the write notifier calls Writable when there is room, and the
        // rest goes then.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_write.setEnabled(true);
            return;
        }
        if (sent < 0) {
            // A broken connection is readable too: the next Read tells it.
            m_error = SystemText(errno);
            m_unsent.clear();
            break;
        }
        // A partial send keeps the remainder at the front: 10 queued bytes with 4 sent leave 6.
        m_unsent.remove(0, sent);
    }
    // The queue is empty or was dropped on an error, so there is no need to wake for writing.
    m_write.setEnabled(false);
}

qint64 TcpConnection::Read(char* buffer, qint64 size) {
    // Reported like "nothing now", so a caller that reads too early just waits for readable.
    if (m_fd < 0 || m_connecting) {
        return -1;
    }
    // An error recorded by Flush makes every later Read fail with it.
    if (!m_error.isEmpty()) {
        return -2;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, static_cast<std::size_t>(size));
        if (got >= 0) {
            return got;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return -1;
        }
        m_error = SystemText(errno);
        return -2;
    }
}

void TcpConnection::Close() {
    if (m_lookup != -1) {
        // The id is reset before the abort, so no later Close aborts it again.
        QHostInfo::abortHostLookup(std::exchange(m_lookup, -1));
    }
    m_addresses.clear();
    m_unsent.clear();
    CloseSocket();
}

void TcpConnection::CloseSocket() {
    // The notifiers are disabled before the descriptor is closed, so neither goes on watching a
    // closed number.
    m_read.setEnabled(false);
    m_write.setEnabled(false);
    m_connecting = false;
    if (m_fd >= 0) {
        ::close(std::exchange(m_fd, -1));
    }
}

} // namespace kora::recording

#include "recording/sources/StreamCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <QDateTime>

namespace kora::recording {

StreamCopy::StreamCopy(int fd, QObject* parent) : QObject(parent), m_fd(fd) {
    m_stall.setSingleShot(true);
    m_stall.setInterval(kStallMs);
    connect(&m_stall, &QTimer::timeout, this, [this] { Drop(StallReason()); });
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &StreamCopy::Reopen);
}

QString StreamCopy::StallReason() const {
    return QStringLiteral("no data for %1 s").arg(kStallMs / 1000);
}

void StreamCopy::Start() {
    Reopen();
}

void StreamCopy::Reopen() {
    if (m_stopped) {
        return;
    }
    // Before Open: a source that drops at once stops the timer again.
    m_stall.start();
    Open();
}

void StreamCopy::Stop() {
    m_stopped = true;
    m_stall.stop();
    m_retry.stop();
    Close();
    if (m_inGap && !m_gaps.empty()) {
        m_gaps.back().untilMs = QDateTime::currentMSecsSinceEpoch();
    }
}

bool StreamCopy::Deliver(const char* data, qint64 size) {
    if (m_stopped) {
        return false;
    }
    if (!Write(data, size)) {
        return false;
    }
    const bool first = m_bytes == 0;
    m_bytes += size;
    m_retryMs = kFirstRetryMs;
    m_stall.start();
    if (m_inGap) {
        m_inGap = false;
        m_gaps.back().untilMs = QDateTime::currentMSecsSinceEpoch();
        emit resumed();
    }
    if (first) {
        m_firstBytesMs = QDateTime::currentMSecsSinceEpoch();
        emit firstBytes();
    }
    return true;
}

bool StreamCopy::Write(const char* data, qint64 size) {
    if (m_fd < 0) {
        m_held.append(data, size);
        if (m_held.size() > kHeldBytes) {
            m_held.remove(0, m_held.size() - kHeldBytes);
        }
        return true;
    }
    for (qint64 written = 0; written < size;) {
        const ssize_t now = ::write(m_fd, data + written, static_cast<size_t>(size - written));
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(now < 0 ? errno : ENOSPC));
            Stop();
            emit failed(why);
            return false;
        }
        written += now;
    }
    return true;
}

void StreamCopy::WriteTo(int fd) {
    m_fd = fd;
    const QByteArray held = std::exchange(m_held, {});
    Write(held.constData(), held.size());
}

void StreamCopy::Drop(const QString& why) {
    if (m_stopped) {
        return;
    }
    m_stall.stop();
    Close();
    if (!m_inGap) {
        m_inGap = true;
        m_gaps.push_back({QDateTime::currentMSecsSinceEpoch(), 0, why});
        emit dropped(why);
        if (m_stopped) {
            return; // stopped by a listener
        }
    }
    m_retry.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, kLongestRetryMs);
}

} // namespace kora::recording

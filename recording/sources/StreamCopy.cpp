#include "recording/sources/StreamCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <QDateTime>

namespace kora::recording {

StreamCopy::StreamCopy(int fd, QObject* parent) : QObject(parent), m_fd(fd) {
    m_clock.start();
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, &StreamCopy::CheckStall);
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
    m_lastDataMs = m_clock.elapsed();
    m_stall.start(kStallMs);
    Open();
}

void StreamCopy::CheckStall() {
    const qint64 quietMs = m_clock.elapsed() - m_lastDataMs;
    if (quietMs >= kStallMs) {
        Drop(StallReason());
        return;
    }
    m_stall.start(static_cast<int>(kStallMs - quietMs));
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
    // Noted, not a timer started again: that costs more than the write for every piece
    // of a stream; the timer looks at it when it runs out.
    m_lastDataMs = m_clock.elapsed();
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
        // Kept as it came, the oldest pieces let go whole: trimming the front of one
        // buffer moved all of it for every piece once it was full.
        m_held.emplace_back(data, size);
        m_heldBytes += size;
        while (m_heldBytes > kHeldBytes && m_held.size() > 1) {
            m_heldBytes -= m_held.front().size();
            m_held.pop_front();
        }
        if (m_heldBytes > kHeldBytes) {
            m_held.front().remove(0, m_heldBytes - kHeldBytes);
            m_heldBytes = kHeldBytes;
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
    const std::deque<QByteArray> held = std::exchange(m_held, {});
    m_heldBytes = 0;
    for (const QByteArray& piece : held) {
        if (!Write(piece.constData(), piece.size())) {
            return;
        }
    }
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

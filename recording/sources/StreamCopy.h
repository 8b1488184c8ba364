#pragma once

#include <deque>
#include <vector>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kora::recording {

// An MPEG-TS source copied byte for byte into a file. Subclasses only open the source,
// close it and hand over what comes (Deliver); the rest is common to every source:
//
// A source that stops delivering (it ends, fails, or gives no data for kStallMs) is
// dropped and opened again, with a pause that doubles from 0.5 s up to 2 s and starts over
// once data flows (longer pauses would lose that much of a recording once the source is
// back; a try every 2 s costs a server nothing); the file simply continues (MPEG-TS may). Each such
// gap is kept with its times and reason. Writing that fails (a full disk) ends the copy: `failed`
// says why, and what was written stays.
//
// Started without a file (fd -1) it opens the source and keeps what comes in memory, the
// newest kHeldBytes at most, until WriteTo gives it the file: a source opened ahead of the
// record call loses nothing of the seconds between.
//
// Error contract: never throws; failures are the signals and Gaps().
class StreamCopy : public QObject {
    Q_OBJECT

public:
    static constexpr int kStallMs = 5000;
    static constexpr int kFirstRetryMs = 500;
    static constexpr int kLongestRetryMs = 2000;
    static constexpr qsizetype kHeldBytes = 32 << 20;

    struct Gap {
        qint64 fromMs = 0;  // the wall clock, milliseconds since 1970 UTC
        qint64 untilMs = 0; // 0 while the gap lasts
        QString why;
    };

    void Start();
    // Ends the copy: the source is closed and nothing is tried again.
    void Stop();
    // From now on into `fd`, beginning with what was kept in memory.
    void WriteTo(int fd);
    // What is recorded, for messages: a URL, or a tuner's channel.
    virtual QString Source() const = 0;

    qint64 Bytes() const { return m_bytes; }
    // When the first bytes came (the wall clock, ms since 1970 UTC; 0: none yet): a copy
    // opened ahead of its file holds what came since then.
    qint64 FirstBytesMs() const { return m_firstBytesMs; }
    const std::vector<Gap>& Gaps() const { return m_gaps; }

signals:
    void firstBytes();
    void dropped(const QString& why);
    void resumed();
    void failed(const QString& why);

protected:
    StreamCopy(int fd, QObject* parent);

    // Opens the source; it may drop at once (from within Open too).
    virtual void Open() = 0;
    // Lets go of the source, quietly: no signal, no gap.
    virtual void Close() = 0;
    // Why no data came for kStallMs.
    virtual QString StallReason() const;

    // Bytes from the source. False when the copy ended on them (a failed write).
    bool Deliver(const char* data, qint64 size);
    // The source stopped delivering: it is closed and opened again after a pause.
    void Drop(const QString& why);
    bool Stopped() const { return m_stopped; }

private:
    void Reopen();
    // The stall timer ran out: a drop when no data came for kStallMs, else it waits on.
    void CheckStall();
    bool Write(const char* data, qint64 size);

    int m_fd;
    QElapsedTimer m_clock;
    qint64 m_lastDataMs = 0; // on m_clock: when data came last, or the source was opened
    QTimer m_stall;
    QTimer m_retry;
    int m_retryMs = kFirstRetryMs;
    qint64 m_bytes = 0;
    qint64 m_firstBytesMs = 0;
    bool m_stopped = false;
    bool m_inGap = false;
    std::vector<Gap> m_gaps;
    std::deque<QByteArray> m_held; // what came while there was no file, piece by piece
    qsizetype m_heldBytes = 0;
};

} // namespace kora::recording

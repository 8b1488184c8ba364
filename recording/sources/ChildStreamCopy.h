#pragma once

#include "recording/sources/StreamCopy.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace kora::recording {

// MPEG-TS that a child process writes to its standard output (ffmpeg pulling a stream,
// dvbv5-zap tuning a DVB card), copied byte for byte into a file.
//
// The program is started directly with its arguments (no shell), with standard input on
// /dev/null so that it can never wait for an answer; the end of its standard error is
// kept to say why it stopped. A child that exits, however it exits, or gives no data for
// kStallMs is a drop: it is ended if still running and started again like any source.
// Only bytes and the clock count; exit statuses lie too often to be trusted.
//
// Error contract: never throws; failures are the signals and Gaps().
class ChildStreamCopy : public StreamCopy {
    Q_OBJECT

public:
    // How long an ended child has after SIGTERM before SIGKILL.
    static constexpr int kTermWaitMs = 2000;
    // How much of the end of standard error is kept.
    static constexpr qsizetype kErrorTailBytes = 4096;

    // `source` names what is recorded, for messages.
    ChildStreamCopy(QString program, QStringList arguments, QString source, int fd,
                    QObject* parent = nullptr);
    ~ChildStreamCopy() override;

    QString Source() const override { return m_source; }
    const QString& Program() const { return m_program; }
    const QStringList& Arguments() const { return m_arguments; }
    // The running child's process ID, 0 when none runs.
    qint64 ProcessId() const;

protected:
    void Open() override;
    void Close() override;
    QString StallReason() const override;

private:
    void ReadOutput();
    void ReadError();
    void Exited(int code, int status);
    void FailedToStart();
    // The program's name without its folder, for messages.
    QString Name() const;
    // The last line the child wrote to standard error, empty if none.
    QString LastErrorLine() const;

    QString m_program;
    QStringList m_arguments;
    QString m_source;
    QProcess* m_process = nullptr;
    QByteArray m_errorTail;
    bool m_errorSinceData = false;
};

} // namespace kora::recording

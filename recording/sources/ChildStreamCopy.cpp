#include "recording/sources/ChildStreamCopy.h"

#include <csignal>
#include <sys/prctl.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kora::recording {
namespace {

// The longest reason taken from a child's standard error.
constexpr qsizetype kLongestReason = 200;

} // namespace

ChildStreamCopy::ChildStreamCopy(QString program, QStringList arguments, QString source, int fd,
                                 QObject* parent)
    : StreamCopy(fd, parent), m_program(std::move(program)), m_arguments(std::move(arguments)),
      m_source(std::move(source)) {}

ChildStreamCopy::~ChildStreamCopy() {
    Stop();
}

qint64 ChildStreamCopy::ProcessId() const {
    return m_process != nullptr ? m_process->processId() : 0;
}

void ChildStreamCopy::Open() {
    m_errorTail.clear();
    m_errorSinceData = false;
    auto* process = new QProcess(this);
    m_process = process;
    process->setProgram(m_program);
    process->setArguments(m_arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    // A recorder that dies without ending its child (SIGKILL, a crash) takes it along, so
    // no tuner stays busy and no stream keeps being pulled.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    connect(process, &QProcess::readyReadStandardOutput, this, &ChildStreamCopy::ReadOutput);
    connect(process, &QProcess::readyReadStandardError, this, &ChildStreamCopy::ReadError);
    connect(process, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { Exited(code, status); });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            FailedToStart();
        }
    });
    // May fail at once, and drop (closing `process`) before it returns.
    process->start(QIODevice::ReadOnly);
}

void ChildStreamCopy::Close() {
    if (m_process == nullptr) {
        return;
    }
    QProcess* process = std::exchange(m_process, nullptr);
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // With its pipes gone a child stuck writing them ends at once.
        process->closeReadChannel(QProcess::StandardOutput);
        process->closeReadChannel(QProcess::StandardError);
        process->terminate();
        if (!process->waitForFinished(kTermWaitMs)) {
            process->kill();
            process->waitForFinished(kTermWaitMs);
        }
    }
    // Not deleted here: this may run within one of its own signals.
    process->deleteLater();
}

void ChildStreamCopy::ReadOutput() {
    char buffer[64 * 1024];
    for (qint64 got; m_process != nullptr && (got = m_process->read(buffer, sizeof buffer)) > 0;) {
        m_errorSinceData = false;
        if (!Deliver(buffer, got)) {
            return;
        }
    }
}

void ChildStreamCopy::ReadError() {
    if (m_process == nullptr) {
        return;
    }
    m_errorTail += m_process->readAllStandardError();
    if (m_errorTail.size() > kErrorTailBytes) {
        m_errorTail.remove(0, m_errorTail.size() - kErrorTailBytes);
    }
    m_errorSinceData = true;
}

QString ChildStreamCopy::Name() const {
    return QFileInfo(m_program).fileName();
}

QString ChildStreamCopy::LastErrorLine() const {
    qsizetype end = m_errorTail.size();
    while (end > 0) {
        qsizetype begin = end;
        while (begin > 0 && m_errorTail[begin - 1] != '\n' && m_errorTail[begin - 1] != '\r') {
            --begin;
        }
        const QString line =
            QString::fromLocal8Bit(m_errorTail.mid(begin, end - begin)).simplified();
        if (!line.isEmpty()) {
            return line.left(kLongestReason);
        }
        end = begin - 1;
    }
    return {};
}

QString ChildStreamCopy::StallReason() const {
    QString why = StreamCopy::StallReason();
    // Only what it said since its last data: older complaints are no reason for this.
    if (const QString line = LastErrorLine(); m_errorSinceData && !line.isEmpty()) {
        why += QStringLiteral(" (") + Name() + QStringLiteral(": ") + line + QLatin1Char(')');
    }
    return why;
}

void ChildStreamCopy::Exited(int code, int status) {
    ReadOutput();
    ReadError();
    if (m_process == nullptr) {
        return; // ended on what it wrote last
    }
    QString why = Name();
    if (status == QProcess::CrashExit) {
        why += QStringLiteral(" was ended by a signal");
    } else if (code != 0) {
        why += QStringLiteral(" ended with status %1").arg(code);
    } else {
        why += QStringLiteral(" ended");
    }
    if (const QString line = LastErrorLine(); !line.isEmpty()) {
        why += QStringLiteral(": ") + line;
    }
    Drop(why);
}

void ChildStreamCopy::FailedToStart() {
    if (m_process == nullptr) {
        return;
    }
    const bool path = m_program.contains(QLatin1Char('/'));
    if (path ? !QFileInfo(m_program).isFile()
             : QStandardPaths::findExecutable(m_program).isEmpty()) {
        Drop(path ? m_program + QStringLiteral(" is not installed (no such file)")
                  : m_program + QStringLiteral(" is not installed (not found in PATH)"));
        return;
    }
    Drop(Name() + QStringLiteral(" could not be started: ") + m_process->errorString());
}

} // namespace kora::recording

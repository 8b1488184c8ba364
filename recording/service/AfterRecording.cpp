#include "recording/service/AfterRecording.h"

#include "core/PrintableText.h"

#include <ostream>

#include <QProcess>
#include <QVariant>
#include <QTimer>

namespace kora::recording {

AfterRecording::AfterRecording(std::vector<std::string> command, int seconds, std::ostream& log,
                               QObject* parent)
    : QObject(parent), m_command(std::move(command)), m_seconds(seconds), m_log(log) {}

QStringList AfterRecording::Arguments(const std::vector<std::string>& command,
                                      const RecordingOutcome& outcome) {
    QStringList arguments;
    for (const std::string& word : command) {
        // One pass over each argument: a title holding "{file}" stays as it is.
        const QString text = QString::fromStdString(word);
        QString filled;
        for (qsizetype i = 0; i < text.size();) {
            const auto field = [&](const char* name, const QString& value) {
                const QString placeholder =
                    QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}');
                if (text.mid(i, placeholder.size()) != placeholder) {
                    return false;
                }
                filled += value;
                i += placeholder.size();
                return true;
            };
            if (!field("file", outcome.file) && !field("station", outcome.station) &&
                !field("title", outcome.title)) {
                filled += text[i++];
            }
        }
        arguments << filled;
    }
    return arguments;
}

void AfterRecording::Run(const RecordingOutcome& outcome) {
    if (m_command.empty() || m_command.front().empty() || outcome.file.isEmpty()) {
        return;
    }
    QStringList arguments = Arguments(m_command, outcome);
    const QString program = arguments.takeFirst();
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString file = outcome.file;
    const std::string name = PrintableText::Of(program.toStdString());
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    const auto end = [this, process, file, name](const QString& failure) {
        if (process->property("ended").toBool()) {
            return;
        }
        process->setProperty("ended", true);
        if (failure.isEmpty()) {
            m_log << "kora-recorder: " << name << " is done with the recording\n";
        } else {
            m_log << "kora-recorder: " << name << " failed after the recording ("
                  << PrintableText::Of(failure.toStdString()) << "); the recording is kept\n";
        }
        emit done(file, failure);
        process->deleteLater();
    };
    connect(limit, &QTimer::timeout, process, [process] {
        process->setProperty("timedOut", true);
        process->kill();
    });
    connect(process, &QProcess::errorOccurred, process,
            [process, end](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart) {
                    end(process->errorString());
                }
            });
    connect(
        process, &QProcess::finished, process,
        [this, process, end](int code, QProcess::ExitStatus status) {
            if (process->property("timedOut").toBool()) {
                end(QStringLiteral("stopped after %1 s (AfterRecordingSeconds)").arg(m_seconds));
            } else if (status == QProcess::CrashExit) {
                end(QStringLiteral("it crashed"));
            } else if (code != 0) {
                end(QStringLiteral("exit status %1").arg(code));
            } else {
                end(QString());
            }
        });
    m_log << "kora-recorder: running " << name << " for " << PrintableText::Of(file.toStdString())
          << "\n";
    limit->start(m_seconds * 1000);
    process->start();
}

} // namespace kora::recording

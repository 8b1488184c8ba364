#pragma once

#include "recording/service/RecordingOutcome.h"

#include <iosfwd>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

namespace kora::recording {

// The program the settings name to run when a recording is complete (AfterRecording), as
// an argument list and never through a shell: {file}, {station} and {title} in any
// argument become the recording's, whatever characters they hold, and nothing else is
// read into them. It runs at most AfterRecordingSeconds, then it is stopped (and so is one
// still running when kora-recorder ends). What becomes of it is logged, one line; the
// recording stays as it is whatever the program does.
//
// Error contract: never throws; a program that cannot start, fails or runs too long is
// logged.
class AfterRecording : public QObject {
    Q_OBJECT

public:
    AfterRecording(std::vector<std::string> command, int seconds, std::ostream& log,
                   QObject* parent = nullptr);

    // The argument list for one recording (the program first).
    static QStringList Arguments(const std::vector<std::string>& command,
                                 const RecordingOutcome& outcome);
    // Starts the program for a recording that has a file; nothing when none is set.
    void Run(const RecordingOutcome& outcome);

signals:
    // A program has ended (or was stopped); `failure` says why it failed, empty when not.
    void done(const QString& file, const QString& failure);

private:
    std::vector<std::string> m_command;
    int m_seconds;
    std::ostream& m_log;
};

} // namespace kora::recording

#pragma once

#include <QString>
#include <QtGlobal>

namespace kora::recording {

// What became of one recording, as the RecordingFinished signal tells it.
struct RecordingOutcome {
    // Its final path (its ".part" path when it could not be named); empty when nothing was
    // recorded: no file is left then.
    QString file;
    QString station;
    QString title;
    int transportStreamId = 0;
    int serviceId = 0;
    qint64 secondsWanted = 0;   // the event's length; 0 when the scheduler did not say
    qint64 secondsRecorded = 0; // from the record call to its end, less the gaps
    int gaps = 0;
    qint64 gapSeconds = 0;
    QString error; // why it ended before the end call or recorded nothing; empty: it did not
};

} // namespace kora::recording

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace kora {

// What the recorder says of each recording that ends: the signal RecordingFinished of
// org.koravia.Recorder on /Koravia/Application, taken from the owner of the recorder's
// bus name only (anyone else could send the same signal).
class RecorderOutcomes : public QObject {
    Q_OBJECT

public:
    struct Report {
        QString file;
        QString station;
        QString title;
        int transportStreamId = 0;
        int serviceId = 0;
        qint64 secondsWanted = 0; // 0: the recorder did not know
        qint64 secondsRecorded = 0;
        int gaps = 0;
        qint64 gapSeconds = 0;
        QString error;
    };

    static constexpr const char* kInterface = "org.koravia.Recorder";
    static constexpr const char* kSignal = "RecordingFinished";

    explicit RecorderOutcomes(QDBusConnection bus, QObject* parent = nullptr);

signals:
    void finished(const kora::RecorderOutcomes::Report& report);

private slots:
    void Received(const QString& file, const QString& station, const QString& title,
                  int transportStreamId, int serviceId, qlonglong secondsWanted,
                  qlonglong secondsRecorded, int gaps, qlonglong gapSeconds, const QString& error);

private:
    QDBusConnection m_bus;
};

} // namespace kora

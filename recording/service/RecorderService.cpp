#include "recording/service/RecorderService.h"

#include "core/PrintableText.h"
#include "recorder/RecorderBusNames.h"
#include "recording/channels/ChannelList.h"
#include "recording/service/AfterRecording.h"
#include "recording/service/RecorderBusObject.h"
#include "recording/service/RecordingControl.h"
#include "recording/service/SchedulerLookup.h"
#include "recording/service/StopSignals.h"

#include <cstdlib>
#include <ostream>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

namespace kora::recording {
namespace {

constexpr const char* kService = RecorderBusNames::kService;
constexpr const char* kPath = RecorderBusNames::kPath;

// Started by D-Bus activation, it answers on the bus that started it.
QDBusConnection Bus() {
    const char* starter = std::getenv("DBUS_STARTER_ADDRESS");
    if (starter != nullptr && *starter != '\0') {
        return QDBusConnection::connectToBus(QDBusConnection::ActivationBus,
                                             QStringLiteral("starter"));
    }
    return QDBusConnection::sessionBus();
}

// Every recording's outcome, for the scheduler's journal and anyone listening.
void Tell(QDBusConnection& bus, const RecordingOutcome& outcome) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kPath), QString::fromLatin1(RecorderService::kOutcomeInterface),
        QStringLiteral("RecordingFinished"));
    signal << outcome.file << outcome.station << outcome.title
           << static_cast<qint32>(outcome.transportStreamId)
           << static_cast<qint32>(outcome.serviceId) << static_cast<qint64>(outcome.secondsWanted)
           << static_cast<qint64>(outcome.secondsRecorded) << static_cast<qint32>(outcome.gaps)
           << static_cast<qint64>(outcome.gapSeconds) << outcome.error;
    bus.send(signal);
}

} // namespace

int RecorderService::Run(const RecorderSettings& settings, std::ostream& err) {
    QDBusConnection bus = Bus();
    if (!bus.isConnected()) {
        err << "kora-recorder: no session bus: " << bus.lastError().message().toStdString() << "\n";
        return 1;
    }
    ChannelList channels = ChannelList::Read(settings.AllChannelFiles());
    err << "kora-recorder: " << channels.Channels().size() << " channels from "
        << channels.Files().size() << " files";
    if (!channels.Problems().empty()) {
        err << "; " << channels.Problems().size()
            << " entries give none (kora-recorder --channels tells why)";
    }
    err << "\nkora-recorder: recordings go to " << PrintableText::Of(settings.RecordingFolderTold())
        << "\n";
    QNetworkAccessManager network;
    RecordingControl control(settings, std::move(channels), network, err);
    SchedulerLookup lookup(bus);
    control.SetEventLookup([&lookup](int transportStreamId, int serviceId, auto answer) {
        lookup.Ask(transportStreamId, serviceId, std::move(answer));
    });
    AfterRecording after(settings.afterRecording, settings.afterRecordingSeconds, err);
    QObject::connect(&control, &RecordingControl::finished,
                     [&bus, &after](const RecordingOutcome& outcome) {
                         Tell(bus, outcome);
                         const QFileInfo file(outcome.file);
                         if (file.size() > 0 && file.suffix() != QLatin1String("part")) {
                             after.Run(outcome);
                         }
                     });
    RecorderBusObject object(control);
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, [&control] {
        control.EndRecording(QStringLiteral("kora-recorder was stopped"));
        QCoreApplication::quit();
    });
    if (!bus.registerObject(QString::fromLatin1(kPath), &object, QDBusConnection::ExportAllSlots)) {
        err << "kora-recorder: cannot put its object on the bus\n";
        return 1;
    }
    if (!bus.registerService(QString::fromLatin1(kService))) {
        err << "kora-recorder: " << kService
            << " is owned by another program (another recorder, or the stand-in)\n";
        return 1;
    }
    // Its bus gone (the session ended, the bus was restarted), nobody can call it again: it
    // ends, but not in the middle of a recording, which its safety net still ends in time.
    QTimer busWatch;
    bool ending = false;
    QObject::connect(&busWatch, &QTimer::timeout, [&] {
        if (bus.isConnected() || ending) {
            return;
        }
        ending = true;
        if (!control.IsRecording()) {
            err << "kora-recorder: the session bus has gone; it ends\n";
            QCoreApplication::quit();
            return;
        }
        err << "kora-recorder: the session bus has gone; the recording goes on to its end, then "
               "kora-recorder ends\n";
        QObject::connect(&control, &RecordingControl::finished, [] { QCoreApplication::quit(); });
    });
    busWatch.start(kBusWatchMs);
    const int status = QCoreApplication::exec();
    control.EndRecording();
    bus.unregisterService(QString::fromLatin1(kService));
    return status;
}

} // namespace kora::recording

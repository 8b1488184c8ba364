#include "shell/reliability/RecorderOutcomes.h"

#include "recorder/RecorderBusNames.h"

namespace kora {

RecorderOutcomes::RecorderOutcomes(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Naming the service makes the bus library follow its owner and drop the same signal
    // from anyone else.
    m_bus.connect(QString::fromLatin1(RecorderBusNames::kService),
                  QString::fromLatin1(RecorderBusNames::kPath), QString::fromLatin1(kInterface),
                  QString::fromLatin1(kSignal), this,
                  SLOT(Received(QString, QString, QString, int, int, qlonglong, qlonglong, int,
                                qlonglong, QString)));
}

void RecorderOutcomes::Received(const QString& file, const QString& station, const QString& title,
                                int transportStreamId, int serviceId, qlonglong secondsWanted,
                                qlonglong secondsRecorded, int gaps, qlonglong gapSeconds,
                                const QString& error) {
    emit finished({file, station, title, transportStreamId, serviceId, secondsWanted,
                   secondsRecorded, gaps, gapSeconds, error});
}

} // namespace kora

#pragma once

#include "tools/recorder-sim/CallLog.h"
#include "tools/recorder-sim/SimOptions.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QVariantList>

namespace kora::sim {

// The recorder's automation object: answers Koravia.Automation calls as the options say
// and logs each one.
class RecorderSimulator : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Koravia.Automation")

public:
    RecorderSimulator(const SimOptions& options, CallLog& log, QObject* parent = nullptr);

public slots:
    int GetIDsOfNames(const QString& name);
    QDBusVariant Invoke(int dispid, const QVariantList& arguments);

signals:
    // The number of calls given by --exit-after has been answered.
    void done();

private:
    QDBusMessage Answer(int dispid, const QVariantList& arguments);
    void Send(const QDBusMessage& reply);
    void Counted();

    SimOptions m_options;
    CallLog& m_log;
    long m_calls = 0;
};

} // namespace kora::sim

#include "shell/dbus/SchedulerBusService.h"

#include "shell/dbus/ApplicationAdaptor.h"
#include "shell/dbus/AutomationAdaptor.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/CancelEventAdaptor.h"
#include "shell/dbus/PacedReplies.h"
#include "shell/dbus/ScheduleAdaptor.h"
#include "shell/dbus/SystemAdaptor.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/launch/SchedulerBusNames.h"
#include "shell/reliability/AwakeGuard.h"

#include <initializer_list>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDynamicPropertyChangeEvent>

namespace kora {
namespace {

// QtDBus notes on each adaptor, in a dynamic property, which slot answers a member name
// with a signature, and which names answer nothing, and never forgets: every name or
// signature a caller makes up would cost memory for good, and each new one a copy of all
// the others. The adaptors keep no dynamic properties of their own, so whatever is
// stored there is dropped at once; finding a slot among an adaptor's few is quick.
class SlotLookupForgetter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name =
                static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
            if (watched->property(name.constData()).isValid()) {
                watched->setProperty(name.constData(), QVariant());
            }
        }
        return false;
    }
};

} // namespace

SchedulerBusService::SchedulerBusService(const QDBusConnection& connection, ScheduleEngine& engine,
                                         IMessageSink& messages, bool trayMode, QObject* parent)
    : QObject(parent), m_connection(connection), m_engine(engine), m_messages(messages),
      m_trayMode(trayMode), m_document(new BusObject(this)), m_application(new BusObject(this)),
      m_replies(new PacedReplies(m_connection, this)) {
    auto* forgetter = new SlotLookupForgetter(this);
    for (QObject* adaptor : std::initializer_list<QObject*>{
             new CancelEventAdaptor(m_document, *this), new AutomationAdaptor(m_document, *this),
             new SystemAdaptor(m_document, *this), new ScheduleAdaptor(m_document, *this),
             new ApplicationAdaptor(m_application, *this)}) {
        adaptor->installEventFilter(forgetter);
    }
}

SchedulerBusService::~SchedulerBusService() {
    ReleaseNames();
    m_connection.unregisterObject(SchedulerBusNames::kDocumentPath);
    m_connection.unregisterObject(SchedulerBusNames::kApplicationPath);
}

bool SchedulerBusService::RegisterObjects(QString& why) {
    if (!m_connection.registerObject(SchedulerBusNames::kDocumentPath, m_document,
                                     QDBusConnection::ExportAdaptors) ||
        !m_connection.registerObject(SchedulerBusNames::kApplicationPath, m_application,
                                     QDBusConnection::ExportAdaptors)) {
        why = m_connection.lastError().message();
        return false;
    }
    return true;
}

void SchedulerBusService::RequestNames(bool application) {
    QStringList names{QString::fromLatin1(SchedulerBusNames::kDocumentService)};
    if (application) {
        names << QString::fromLatin1(SchedulerBusNames::kApplicationService);
    }
    for (const QString& name : names) {
        // Queued behind an instance that owns it already; a failure is not reported,
        // as a failed registration in the running-object table was not.
        m_connection.interface()->registerService(name, QDBusConnectionInterface::QueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
        m_names << name;
    }
}

void SchedulerBusService::SetReliability(const ConflictWatch* conflicts, AwakeGuard* awake) {
    disconnect(m_wakeupChanges);
    m_conflicts = conflicts;
    m_awake = awake;
    if (m_awake != nullptr) {
        // Properties change by signal: scripts and the shutdown hook may watch it.
        m_wakeupChanges =
            connect(m_awake, &AwakeGuard::nextWakeupChanged, this, [this](qint64 next) {
                QDBusMessage changed = QDBusMessage::createSignal(
                    QString::fromLatin1(SchedulerBusNames::kDocumentPath),
                    QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"));
                changed << QString::fromLatin1(SchedulerBusNames::kScheduleInterface)
                        << QVariantMap{{QStringLiteral("NextWakeup"), QVariant::fromValue(next)}}
                        << QStringList();
                m_connection.send(changed);
            });
    }
}

void SchedulerBusService::NoteCaller(const QString& uniqueName) {
    m_engine.CarryOutQueuedImports();
    emit callerSeen(uniqueName);
}

qint64 SchedulerBusService::NextWakeup() const {
    return m_awake != nullptr && m_awake->NextWakeup() > 0 ? m_awake->NextWakeup() : 0;
}

void SchedulerBusService::ReleaseNames() {
    for (const QString& name : m_names) {
        // Not waited for: behind a flood of answers the bus may take long to read it.
        QDBusMessage release = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
        release << name;
        m_connection.send(release);
    }
    m_names.clear();
}

} // namespace kora

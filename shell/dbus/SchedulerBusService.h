#pragma once

#include <string>

#include <QDBusConnection>
#include <QObject>

namespace kora {

class AwakeGuard;
class ConflictWatch;
class IMessageSink;
class PacedReplies;
class ScheduleEngine;

// The scheduler on the session bus: the object /KoraScheduler/Document with the
// interfaces KoraScheduler.IKoraScheduler, Koravia.Automation, KoraScheduler.System and
// KoraScheduler.Schedule, and /org/koravia/KoraScheduler with
// org.freedesktop.Application. The adaptors convert, call the engine and turn failures
// into error replies; nothing here waits for the recorder.
//
// The names KoraScheduler.Document and org.koravia.KoraScheduler are requested with
// queueing (a second instance takes them over when the first one ends) and released
// when the scheduler ends, without waiting for the bus: the process ends right after,
// and ending frees them anyway.
class SchedulerBusService : public QObject {
    Q_OBJECT

public:
    SchedulerBusService(const QDBusConnection& connection, ScheduleEngine& engine,
                        IMessageSink& messages, bool trayMode, QObject* parent = nullptr);
    ~SchedulerBusService() override;

    // Puts the objects on the bus; false (with the bus's reason) when that fails.
    bool RegisterObjects(QString& why);
    // Asks for the names; `application` adds org.koravia.KoraScheduler.
    void RequestNames(bool application);
    void ReleaseNames();

    ScheduleEngine& Engine() { return m_engine; }
    const QDBusConnection& Connection() const { return m_connection; }
    IMessageSink& Messages() { return m_messages; }
    bool TrayMode() const { return m_trayMode; }
    // Every call the adaptors serve passes its sender here. Files handed over by earlier
    // calls are read first: a call sees what the calls before it did.
    void NoteCaller(const QString& uniqueName);
    void RequestActivation() { emit activateRequested(); }
    // Where answers as large as the schedule wait for their turn.
    PacedReplies& Replies() { return *m_replies; }

    // The conflicts and the next wake-up, for KoraScheduler.Schedule (null: none).
    void SetReliability(const ConflictWatch* conflicts, AwakeGuard* awake);
    const ConflictWatch* Conflicts() const { return m_conflicts; }
    qint64 NextWakeup() const;
    // The recording journal that KoraScheduler.Schedule gives (empty: none is kept).
    void SetJournalPath(std::string path) { m_journalPath = std::move(path); }
    const std::string& JournalPath() const { return m_journalPath; }

signals:
    void callerSeen(const QString& uniqueName);
    // org.freedesktop.Application.Activate: show the main window.
    void activateRequested();

private:
    QDBusConnection m_connection;
    ScheduleEngine& m_engine;
    IMessageSink& m_messages;
    bool m_trayMode;
    QObject* m_document;    // carries the adaptors of /KoraScheduler/Document
    QObject* m_application; // and of /org/koravia/KoraScheduler
    PacedReplies* m_replies;
    QStringList m_names;
    const ConflictWatch* m_conflicts = nullptr;
    AwakeGuard* m_awake = nullptr;
    QMetaObject::Connection m_wakeupChanges;
    std::string m_journalPath;
};

} // namespace kora

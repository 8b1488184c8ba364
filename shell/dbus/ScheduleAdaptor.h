#pragma once

#include "core/NewEvent.h"
#include "shell/dbus/BusObject.h"
#include "shell/engine/ScheduleEngine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QDBusAbstractAdaptor>

namespace kora {

class ConflictWatch;
class SchedulerBusService;

// KoraScheduler.Schedule, read-only access for scripts: ListEvents gives the events in
// memory, in document order with their states as they stand, as the JSON of
// "KoraScheduler --dump --json". The property TrayMode says whether the scheduler was
// started in tray mode.
//
// Both answers are as large as the schedule: each is built once for each state of the
// schedule and shared by every caller until the schedule changes, and sent in its turn
// (PacedReplies), so a flood of callers costs neither the clock's thread nor memory.
class ScheduleAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "KoraScheduler.Schedule")
    Q_PROPERTY(bool TrayMode READ TrayMode)
    Q_PROPERTY(qlonglong NextWakeup READ NextWakeup)
    Q_PROPERTY(qulonglong Revision READ Revision)

public:
    ScheduleAdaptor(QObject* object, SchedulerBusService& service);

    bool TrayMode() const;
    // The next wake-up: the next due start less the lead time, seconds since 1970 UTC; 0
    // when nothing is to come.
    qlonglong NextWakeup() const;
    // Grows with every change of the schedule: a caller that keeps a listing asks this,
    // cheaply, to know whether the listing still holds.
    qulonglong Revision() const;

public slots:
    QString ListEvents();
    // The overlapping events and where they overlap:
    // {"conflicts":[{"first":{...},"second":{...},"from":"...","until":"..."}]}
    // (ConflictWatch::Json).
    QString Conflicts();
    // A new event, as the values of an event file (DATE YYYYMMDD, TIME HH:MM in
    // programme-guide time, as CancelEvent takes them; RFCHANNEL "TSID,SID"), added as
    // the import adds a file: true when added, false when an event with that station and
    // start is there already. A value no event file could hold, an end not after the start
    // or an end that has passed: org.freedesktop.DBus.Error.InvalidArgs with the reason.
    // The event with this station and exactly this start (the "dt" of its start in
    // ListEvents), removed as CancelEvent removes one: true when it was. The listing's
    // own values find the event whatever the EPG time settings were when it came.
    bool RemoveEvent(const QString& station, double start);
    // What became of recordings that did not go as scheduled, as "KoraScheduler --journal
    // --json" prints it: {"outcomes":[...]}, oldest first. A journal that cannot be read
    // is org.freedesktop.DBus.Error.Failed with the reason.
    QString Journal();
    bool AddEvent(const QString& station, const QString& date, const QString& time,
                  const QString& endDate, const QString& endTime, const QString& rfChannel,
                  const QString& title, const QString& description);
    // The same with local wall-clock dates and times (YYYYMMDD, HH:MM), the times the list
    // shows, and with the scheduler's verdict as the answer: `outcome` "added",
    // "alreadyScheduled" or "refused", `message` an English sentence that says which (for
    // a refusal, why). Only a text longer than any event file's value is an error
    // (org.freedesktop.DBus.Error.InvalidArgs).
    QString AddLocalEvent(const QString& station, const QString& date, const QString& time,
                          const QString& endDate, const QString& endTime, const QString& rfChannel,
                          const QString& title, const QString& description, QString& message);
    // An event file's bytes (a page's upload), read by the scheduler's own import reader
    // and added as New Event adds, answered with the verdict as AddLocalEvent is: a file
    // the reader refuses is "refused" with the reader's words. Answered at once, also while
    // the recorder is being called (the event is then added right after, and "added").
    QString AddEventFile(const QByteArray& file, QString& message);

private:
    // The call being served.
    QDBusContext& Call() { return BusObject::ContextOf(this); }
    // The eight texts of an event into `event`; false after an error reply.
    bool EventTexts(const QString (&given)[8], NewEvent& event);
    // The verdict's words for the bus; an exception is the error reply.
    QString Verdict(const std::function<ScheduleEngine::NewEventOutcome()>& add, QString& message);
    // The answers for the schedule as it stands now.
    QString Listing();
    QString ConflictsText();
    // The journal's answer, read again only when the file changed; false, with the
    // reason, when it cannot be read.
    bool ReadJournal(QString& why);

    SchedulerBusService& m_service;
    // What was built, and for which revision of the schedule; dropped when it changes.
    std::optional<QString> m_listing;
    std::uint64_t m_listingRevision = 0;
    std::optional<QString> m_conflicts;
    std::uint64_t m_conflictsRevision = 0;
    const ConflictWatch* m_conflictsOf = nullptr;
    std::optional<QString> m_journal;
    std::string m_journalStamp; // the file's identity, size and time of change when read
};

} // namespace kora

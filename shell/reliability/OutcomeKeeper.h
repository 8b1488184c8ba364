#pragma once

#include "core/CItem.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/RecorderOutcomes.h"
#include "store/Heartbeat.h"
#include "store/RecordingJournal.h"

#include <cstdint>
#include <set>
#include <string>

#include <QObject>
#include <QString>

namespace kora {

// Notes what became of recordings that did not go as scheduled, in the journal beside the
// schedule, and tells the user:
// - missed: an event turned expired without ever having been active (the scheduler was
//   not running, or the machine slept, or the event never began);
// - failed: a call to the recorder for it failed (with the recorder's message);
// - interrupted: the machine went to sleep or shut down while it was being recorded;
// - and what the recorder says of each recording it ends: "recorded" in full, "recorded
//   with gaps" (how much is missing: a late start, an early end or gaps in the source,
//   told like a missed recording), "failed" (nothing recorded, and why), or "cut" when
//   the user ended it early (cancelled, deleted, changed or turned off), with what was
//   recorded.
// Each event's outcome is noted in the engine too (the list, the bus and the page show
// it), and only once: the same outcome again is neither journalled nor told.
// A heartbeat beside the schedule, renewed every minute, tells at the next start which
// recordings fell into the time the scheduler was not running; those are told as one
// summary.
class OutcomeKeeper : public QObject {
    Q_OBJECT

public:
    OutcomeKeeper(ScheduleEngine& engine, RecordingJournal journal, Heartbeat heartbeat,
                  QObject* parent = nullptr);

    // At start, before the first tick: the events that ended while the scheduler was not
    // running since its last heartbeat are noted; returns the summary for the user (empty
    // when there is none).
    QString StartupSummary(std::int64_t nowUtc);
    // The machine goes down while these were being recorded.
    void Interrupted(const std::vector<CItem>& recording, bool sleep);
    // The recorder has ended a recording.
    void Recorded(const RecorderOutcomes::Report& report);
    // Missing seconds up to this are not a shortfall (the clock's tick and rounding).
    static constexpr qint64 kToleratedSeconds = 1;

    // The journal's words for why an event was missed.
    static std::string Reason(ScheduleEngine::MissedReason reason);
    // "<event> was not recorded: <why>.", and the words for a recording with gaps.
    static QString NotRecorded(const CItem& event, const QString& why);
    static QString Incomplete(const CItem& event, const RecorderOutcomes::Report& report,
                              qint64 missing);

    static RecordingJournal::Entry EntryOf(const CItem& event, const char* outcome,
                                           std::string reason, std::int64_t nowUtc);

signals:
    // For a desktop notification (or a line on standard error): summary, body, and the
    // event's station and start, by which the window can find it.
    void tell(const QString& summary, const QString& body, const QString& station, double start);

private:
    void Ticked(qint64 nowUtc);
    void Missed(const std::vector<ScheduleEngine::MissedEvent>& missed);
    void Failed(const CItem& event, const QString& message);
    // Notes the outcome in the engine and the journal unless the event had it already
    // (false then); Note tells it too.
    bool Keep(const RecordingJournal::Entry& entry, const CItem& event);
    void Note(const RecordingJournal::Entry& entry, const CItem& event, const QString& summary,
              const QString& body);
    void TakeOverJournal();

    ScheduleEngine& m_engine;
    RecordingJournal m_journal;
    Heartbeat m_heartbeat;
    std::int64_t m_lastBeat = 0;
    std::int64_t m_nowUtc = 0;
    std::set<std::string> m_toldAtStart; // missed while stopped: told in the summary
    std::optional<CItem> m_recorded;     // the event the recorder was told to record last
    std::set<std::string> m_cut;         // recordings the user ended before their end
};

} // namespace kora

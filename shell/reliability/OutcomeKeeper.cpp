/*
 * Turns the engine's signals and the recorder's reports into journal lines and user notifications.
 * The constructor connects the engine's signals. StartupSummary must run once at start, before the
 * first tick, and the heartbeat is renewed on the ticks after it. Keep relies on the engine's
 * NoteOutcome returning false for an outcome it already has, so each outcome is journalled and
 * told once. m_toldAtStart keeps Missed from repeating what the start summary told. m_cut and
 * m_recorded let Recorded tell apart a recording the user ended and one this scheduler did not ask
 * for.
 */
#include "shell/reliability/OutcomeKeeper.h"

#include "shell/TranslatedText.h"
#include "shell/cli/JournalCommand.h"
#include "shell/reliability/AwakeGuard.h"
#include "shell/reliability/EventWords.h"

#include <map>
#include <utility>

#include <QCoreApplication>

namespace kora {
namespace {

// How often the heartbeat is rewritten while ticks come in.
constexpr std::int64_t kBeatSeconds = 60;

// Notes an outcome. A journal that cannot be written (a full disk) is told once, not with
// every outcome, until it can be written again.
void Append(RecordingJournal& journal, const RecordingJournal::Entry& entry,
            OutcomeKeeper& keeper) {
    // Read before the append, so the message is sent only when writing starts to fail; while the
    // journal is already failing, further failures are silent.
    const bool told = journal.Failing();
    if (const auto failure = journal.Append(entry); failure && !told) {
        // Outside the class, so named in full: lupdate would not know the namespace.
        emit keeper.tell(
            QCoreApplication::translate("kora::OutcomeKeeper", "Recording journal not written"),
            QCoreApplication::translate("kora::OutcomeKeeper",
                                        "%1 What becomes of recordings is not "
                                        "noted until it can be written again.")
                .arg(QString::fromStdString(TranslatedText(failure->Message()))),
            QString(), 0.0);
    }
}

} // namespace

OutcomeKeeper::OutcomeKeeper(ScheduleEngine& engine, RecordingJournal journal, Heartbeat heartbeat,
                             QObject* parent)
    : QObject(parent), m_engine(engine), m_journal(std::move(journal)),
      m_heartbeat(std::move(heartbeat)) {
    connect(&engine, &ScheduleEngine::ticked, this, &OutcomeKeeper::Ticked);
    connect(&engine, &ScheduleEngine::eventsMissed, this, &OutcomeKeeper::Missed);
    connect(&engine, &ScheduleEngine::postFailed, this, &OutcomeKeeper::Failed);
    // Keyed without the end, so the cut still matches the recorder's report if the user changed
    // the event's end.
    connect(&engine, &ScheduleEngine::recordingCut, this,
            [this](const CItem& event) { m_cut.insert(EventWords::Identity(event, false)); });
    connect(&engine, &ScheduleEngine::recordingChanged, this, [this] {
        // Updated only while the engine names a recorded event, so the last one stays for the
        // report that comes after the recording ends.
        if (m_engine.RecordedEvent()) {
            m_recorded = m_engine.RecordedEvent();
        }
    });
}

// Times are journalled as local stamps; an invalid time becomes an empty string.
RecordingJournal::Entry OutcomeKeeper::EntryOf(const CItem& event, const char* outcome,
                                               std::string reason, std::int64_t nowUtc) {
    return {nowUtc,
            outcome,
            event.m_strStation,
            event.m_strTitle,
            EventWords::Stamp(event.m_dtStart),
            EventWords::Stamp(event.m_dtEnd),
            std::move(reason)};
}

void OutcomeKeeper::TakeOverJournal() {
    // What the journal says of events still in the schedule, the newest line last: an
    // outcome known before a restart is shown again, and is not told or noted twice.
    const JournalCommand::Loaded loaded = JournalCommand::Load(m_journal.Path());
    if (loaded.entries.empty()) {
        return;
    }
    // Keyed by station and start stamp, so a later line for the same event replaces an earlier one
    // and the newest wins. The pointers stay valid because `loaded` outlives the map.
    std::map<std::pair<std::string, std::string>, const RecordingJournal::Entry*> latest;
    for (const RecordingJournal::Entry& entry : loaded.entries) {
        latest[{entry.station, entry.start}] = &entry;
    }
    for (const auto& item : m_engine.Document().Items()) {
        // Matched by the start to the second, as the journal stores it, not by the exact bits that
        // Identity uses.
        const auto it = latest.find({item->m_strStation, EventWords::Stamp(item->m_dtStart)});
        if (it != latest.end()) {
            // The result is ignored: this only restores outcomes and neither tells nor journals
            // them.
            m_engine.NoteOutcome(*item, {it->second->outcome, it->second->reason});
        }
    }
}

QString OutcomeKeeper::StartupSummary(std::int64_t nowUtc) {
    m_nowUtc = nowUtc;
    // Runs first so that an event journalled as missed at an earlier start already has that
    // outcome, and the NoteOutcome below returns false for it.
    TakeOverJournal();
    // Read before Beat writes the new time, otherwise the gap would appear to be zero.
    const std::optional<std::int64_t> last = m_heartbeat.Last(nowUtc);
    m_heartbeat.Beat(nowUtc);
    m_lastBeat = nowUtc;
    if (!last) {
        return {}; // the first run: no time is known in which the scheduler was not running
    }
    QStringList lines;
    for (const auto& item : m_engine.Document().Items()) {
        if (item->m_nStatus != EventStatus::on && item->m_nStatus != EventStatus::active) {
            continue;
        }
        // Ended as the clock sees it: one still within its late time is recorded now.
        auto end = AwakeGuard::UtcOf(item->m_dtEnd);
        if (end) {
            *end += m_engine.TimePadding().endLateSeconds;
        }
        // Counts only ends in the gap (last, now]. With the last beat at 10:00 and now at 12:00,
        // an end of 11:00 plus the late time counts, 09:59 does not, and 12:05 is still ahead.
        if (!end || *end > nowUtc || *end <= *last) {
            continue;
        }
        // Inserted even when the outcome turns out to be known already, so Missed skips this event
        // either way.
        m_toldAtStart.insert(EventWords::Identity(*item, false));
        const RecordingJournal::Entry entry =
            EntryOf(*item, "missed", "the scheduler was not running", nowUtc);
        if (!m_engine.NoteOutcome(*item, {entry.outcome, entry.reason})) {
            continue; // noted at an earlier start already
        }
        Append(m_journal, entry, *this);
        lines << QString::fromStdString(EventWords::Describe(*item));
    }
    if (lines.isEmpty()) {
        return {};
    }
    return tr("While Koravia Scheduler was not running, %n recording(s) could not be made: %1.",
              nullptr, static_cast<int>(lines.size()))
        .arg(lines.join(QStringLiteral("; ")));
}

void OutcomeKeeper::Ticked(qint64 nowUtc) {
    m_nowUtc = nowUtc;
    // Beats once 60 s have passed, e.g. a last beat at 10:00:00 and a tick at 10:01:00. It also
    // beats when the clock went back, since the difference would then stay negative and no beat
    // would come.
    if (nowUtc - m_lastBeat >= kBeatSeconds || nowUtc < m_lastBeat) {
        m_heartbeat.Beat(nowUtc);
        m_lastBeat = nowUtc;
    }
}

bool OutcomeKeeper::Keep(const RecordingJournal::Entry& entry, const CItem& event) {
    // Returns false when the engine already holds this outcome for the event.
    if (!m_engine.NoteOutcome(event, {entry.outcome, entry.reason})) {
        return false; // known already: noted and told once
    }
    Append(m_journal, entry, *this);
    return true;
}

void OutcomeKeeper::Note(const RecordingJournal::Entry& entry, const CItem& event,
                         const QString& summary, const QString& body) {
    if (Keep(entry, event)) {
        // The start goes out as its raw double, so the receiver can find the event by station and
        // start.
        emit tell(summary, body, QString::fromStdString(event.m_strStation), event.m_dtStart.m_dt);
    }
}

std::string OutcomeKeeper::Reason(ScheduleEngine::MissedReason reason) {
    switch (reason) {
    case ScheduleEngine::MissedReason::asleep:
        // QT_TR_NOOP only marks the text for translation and returns the English, which the
        // journal keeps; Missed translates it for the user.
        return QT_TR_NOOP("the computer was asleep while it ran (or its clock was set forward)");
    case ScheduleEngine::MissedReason::heldUp:
        return QT_TR_NOOP("the scheduler was stopped or held up while it ran");
    case ScheduleEngine::MissedReason::recorderBusy:
        return QT_TR_NOOP("the recorder was still busy with earlier calls when it ended");
    case ScheduleEngine::MissedReason::outranked:
        return QT_TR_NOOP("an overlapping event later in the list was recorded instead (the "
                          "recorder records one station at a time)");
    case ScheduleEngine::MissedReason::arrivedLate:
        return QT_TR_NOOP("it arrived after its end");
    case ScheduleEngine::MissedReason::beforeStart:
        return QT_TR_NOOP("the scheduler was not running");
    case ScheduleEngine::MissedReason::neverActive:
        break;
    }
    // neverActive and any value not listed fall through to this text.
    return QT_TR_NOOP("it never began (its end is not after its start, or it was changed)");
}

void OutcomeKeeper::Missed(const std::vector<ScheduleEngine::MissedEvent>& missed) {
    for (const ScheduleEngine::MissedEvent& one : missed) {
        // Erasing the key means a later miss with the same identity is told normally.
        if (m_toldAtStart.erase(EventWords::Identity(one.event, false)) != 0) {
            continue; // in the summary at start
        }
        if (one.reason == ScheduleEngine::MissedReason::beforeStart) {
            // Over before this start, at a time no heartbeat covers: noted, not told.
            Keep(EntryOf(one.event, "missed", Reason(one.reason), m_nowUtc), one.event);
            continue;
        }
        if (one.reason == ScheduleEngine::MissedReason::arrivedLate) {
            Note(EntryOf(one.event, "missed", Reason(one.reason), m_nowUtc), one.event,
                 tr("Event already over"),
                 tr("%1 arrived after its end, so it could not be recorded.")
                     .arg(QString::fromStdString(EventWords::Describe(one.event))));
            continue;
        }
        // The journal keeps the reason in English (it is read by programs too); the user
        // is told in the user's language.
        const std::string reason = Reason(one.reason);
        Note(EntryOf(one.event, "missed", reason, m_nowUtc), one.event, tr("Recording missed"),
             NotRecorded(one.event, tr(reason.c_str())));
    }
}

void OutcomeKeeper::Failed(const CItem& event, const QString& message) {
    // The recorder's known "no recorder" message gets its translated text from that class's
    // context. Any other message is quoted as the recorder gave it, and the journal keeps it
    // untranslated.
    const bool noRecorder = message == QLatin1String(CRecorderClient::kNoRecorder);
    Note(EntryOf(event, "failed", message.toStdString(), m_nowUtc), event, tr("Recording failed"),
         noRecorder ? NotRecorded(event, QCoreApplication::translate("kora::CRecorderClient",
                                                                     CRecorderClient::kNoRecorder))
                    : tr("%1: the recorder answered: %2")
                          .arg(QString::fromStdString(EventWords::Describe(event)), message));
}

void OutcomeKeeper::Recorded(const RecorderOutcomes::Report& report) {
    CItem event;
    // Matched by transport stream and service only, not by time.
    const bool scheduled = m_recorded &&
                           m_recorded->m_nTransportStreamId == report.transportStreamId &&
                           m_recorded->m_nServiceId == report.serviceId;
    if (scheduled) {
        event = *m_recorded;
    } else {
        // Not what this scheduler asked for (a recording by hand, another scheduler): the
        // recorder's words, without times, and no event's outcome.
        event.m_strStation = report.station.toStdString();
        event.m_strTitle = report.title.toStdString();
    }
    // An unscheduled report is always journalled and told with start 0.0, and the engine gets no
    // outcome. A scheduled one goes through Keep when there is nothing to tell, or through Note
    // otherwise.
    const auto keep = [this, scheduled, &event](const RecordingJournal::Entry& entry,
                                                const QString& summary, const QString& body) {
        if (!scheduled) {
            Append(m_journal, entry, *this);
            if (!summary.isEmpty()) {
                emit tell(summary, body, QString::fromStdString(event.m_strStation), 0.0);
            }
        } else if (summary.isEmpty()) {
            Keep(entry, event);
        } else {
            Note(entry, event, summary, body);
        }
    };
    const std::string file = report.file.toStdString();
    const std::string error = report.error.toStdString();
    const std::string identity = EventWords::Identity(event, false);
    // The mark is consumed, so each cut counts for one report only.
    if (scheduled && m_cut.erase(identity) != 0) {
        // The user ended it (cancelled, deleted, changed or turned off): what was recorded
        // is what the user left, not a fault of the recording.
        std::string reason = "cut by the user: " + std::to_string(report.secondsRecorded) + " s";
        if (report.secondsWanted > 0) {
            reason += " of " + std::to_string(report.secondsWanted) + " s";
        }
        reason += " recorded";
        if (!file.empty() && report.secondsRecorded > 0) {
            reason += " into " + file;
        }
        keep(EntryOf(event, "cut", reason, m_nowUtc), {}, {});
        return;
    }
    // Nothing recorded counts as a failure even with no error; the file, if any, is added in
    // parentheses.
    if (report.secondsRecorded <= 0) {
        const char* const nothing = QT_TR_NOOP("nothing was recorded");
        std::string why = error.empty() ? nothing : error;
        if (!file.empty()) {
            why += " (" + file + ")";
        }
        keep(EntryOf(event, "failed", why, m_nowUtc), tr("Recording failed"),
             NotRecorded(event, error.empty() ? tr(nothing) : report.error));
        return;
    }
    // Without a wanted length, only the gaps in the source count as missing. With one, wanting
    // 3600 s and recording 3599 s gives 1 s, which counts as full, while 3590 s gives 10 s, a
    // recording with gaps.
    const qint64 missing = report.secondsWanted > 0 ? report.secondsWanted - report.secondsRecorded
                                                    : report.gapSeconds;
    // A negative shortfall (more recorded than wanted) also counts as full.
    if (missing <= kToleratedSeconds) {
        std::string reason = std::to_string(report.secondsRecorded) + " s into " + file;
        if (!error.empty()) {
            reason += "; " + error;
        }
        keep(EntryOf(event, "recorded", reason, m_nowUtc), {}, {});
        return;
    }
    std::string reason = std::to_string(missing) + " s missing";
    if (report.secondsWanted > 0) {
        reason += " of " + std::to_string(report.secondsWanted) + " s";
    }
    if (report.gaps > 0) {
        // "1 gap" but "2 gaps".
        reason += ", " + std::to_string(report.gaps) + (report.gaps == 1 ? " gap" : " gaps") +
                  " of " + std::to_string(report.gapSeconds) + " s in the source";
    }
    if (!error.empty()) {
        reason += "; " + error;
    }
    keep(EntryOf(event, "recorded with gaps", reason + " (" + file + ")", m_nowUtc),
         tr("Recording incomplete"), Incomplete(event, report, missing));
}

QString OutcomeKeeper::NotRecorded(const CItem& event, const QString& why) {
    return tr("%1 was not recorded: %2.")
        .arg(QString::fromStdString(EventWords::Describe(event)), why);
}

QString OutcomeKeeper::Incomplete(const CItem& event, const RecorderOutcomes::Report& report,
                                  qint64 missing) {
    // As the journal's reason, in the user's language.
    QString reason = report.secondsWanted > 0
                         ? tr("%1 s missing of %2 s").arg(missing).arg(report.secondsWanted)
                         : tr("%1 s missing").arg(missing);
    if (report.gaps > 0) {
        reason += tr(", %n gap(s) of %1 s in the source", nullptr, static_cast<int>(report.gaps))
                      .arg(report.gapSeconds);
    }
    if (!report.error.isEmpty()) {
        reason += QStringLiteral("; ") + report.error;
    }
    return tr("%1 was recorded with %2: %3")
        .arg(QString::fromStdString(EventWords::Describe(event)), reason, report.file);
}

void OutcomeKeeper::Interrupted(const std::vector<CItem>& recording, bool sleep) {
    for (const CItem& event : recording) {
        // Keep and not Note: the outcome is journalled and noted without a notification while the
        // machine goes down.
        Keep(EntryOf(event, "interrupted",
                     sleep ? "the computer went to sleep" : "the computer shut down", m_nowUtc),
             event);
    }
}

} // namespace kora

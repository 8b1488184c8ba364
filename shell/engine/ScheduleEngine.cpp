#include "shell/engine/ScheduleEngine.h"

#include "core/EpgTimeText.h"
#include "core/IClock.h"
#include "core/IMessageSink.h"
#include "core/PrintableText.h"
#include "core/Utf8.h"
#include "shell/automation/OpenCommand.h"
#include "shell/reliability/EventWords.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>
#include <vector>

#include <QCoreApplication>

namespace kora {

ScheduleEngine::ScheduleEngine(const Services& services, QObject* parent)
    : QObject(parent), m_messages(services.messages), m_clock(services.clock),
      m_doc(services.messages, services.storage, services.makeReader),
      m_options(
          std::make_unique<CSfxSettings>(services.profile, &services.messages, services.autostart)),
      m_recordingOptions(
          std::make_unique<CSfxRecordingOptions>(services.profile, &services.messages)),
      m_chime(services.chime, *this), m_tick(m_chime),
      m_sleeper([this](std::chrono::milliseconds pause) { PauseChanged(pause); }, services.pauses),
      m_client(services.recorderBus, m_sleeper), m_timer(services.clock), m_worker(this) {
    m_doc.AddView(this);
    connect(&m_timer, &SecondTimer::tick, this, &ScheduleEngine::Tick);
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &ScheduleEngine::SaveNow);
}

ScheduleEngine::~ScheduleEngine() {
    m_doc.RemoveView(this);
    m_sleeper.Interrupt();
}

Text ScheduleEngine::OpenSchedule(const std::string& path) {
    return m_doc.OpenAtStart(path);
}

void ScheduleEngine::FirstUpdate(const FirstUpdateHooks& hooks) {
    m_doc.m_nEpgTimeOffset = m_options->m_nTimeZone;
    m_doc.m_bEpgTimesUtc = m_recordingOptions->m_bEpgTimesUtc != 0;
    if (hooks.registerDocument) {
        hooks.registerDocument();
    }
    m_doc.UpdateAllViews();
    if (hooks.beforeClock) {
        hooks.beforeClock();
    }
    m_timer.Start();
}

bool ScheduleEngine::NewSchedule(const FirstUpdateHooks& hooks) {
    if (!m_doc.SaveModified()) {
        return false;
    }
    m_doc.OnNewDocument();
    FirstUpdate(hooks);
    return true;
}

bool ScheduleEngine::OpenScheduleFile(const std::string& path, const FirstUpdateHooks& hooks) {
    if (!m_doc.SaveModified()) {
        return false;
    }
    if (!m_doc.OnOpenDocument(path)) {
        return false;
    }
    FirstUpdate(hooks);
    return true;
}

bool ScheduleEngine::SaveSchedule() {
    m_doc.SetModifiedFlag(true);
    return m_doc.SaveModified();
}

bool ScheduleEngine::CancelEvent(const std::string& station, const std::string& date,
                                 const std::string& time) {
    CarryOutQueuedImports();
    if (m_worker.IsBusy()) {
        const bool removes = m_pending.Cancel(m_doc, station, date, time);
        if (removes) {
            Changed(); // the schedule as it will stand lacks the event already
        }
        return removes;
    }
    const bool removed = m_doc.CancelEvent(station, date, time);
    SavePending();
    return removed;
}

bool ScheduleEngine::RemoveListedEvent(const std::string& station, const COleDateTime& start) {
    CarryOutQueuedImports();
    if (m_worker.IsBusy()) {
        const bool removes = m_pending.CancelAt(m_doc, station, start);
        if (removes) {
            Changed();
        }
        return removes;
    }
    const bool removed = m_doc.CancelEventAt(station, start);
    SavePending();
    return removed;
}

void ScheduleEngine::Changed() {
    ++m_revision;
    emit scheduleChanged();
}

void ScheduleEngine::ImportEventFile(const std::string& path) {
    CarryOutQueuedImports();
    if (Text failure; !ImportEventFile(path, failure)) {
        m_messages.ShowMessage(PrintableText::Of(m_messages.Words(failure)));
    }
}

bool ScheduleEngine::ImportEventFile(const std::string& path, Text& failure) {
    if (path.size() >= kLongestPath) {
        // The system refuses such a name before looking. A caller on the bus may send a
        // megabyte of it: the report names its beginning only, one readable line.
        failure = KORA_TEXT("kora::ScheduleEngine", "%1... (%2 bytes): File name too long")
                      .Arg(path.substr(0, Utf8::CutBefore(path, kShownPathBytes)))
                      .Arg(std::to_string(path.size()));
        return false;
    }
    // Read now, so that a failure is reported at once; behind the recorder, added in its
    // turn.
    std::unique_ptr<CItem> item = m_doc.ReadEventFileQuietly(path, failure);
    if (!item) {
        return false;
    }
    if (m_worker.IsBusy()) {
        m_pending.Add(std::move(item));
    } else {
        m_doc.AddEvent(std::move(item));
    }
    return true;
}

ScheduleEngine::NewEventOutcome ScheduleEngine::AddNewEvent(const NewEvent& event) {
    if (Text problem = event.Problem(); !problem.Empty()) {
        return {NewEventOutcome::refused, std::move(problem)};
    }
    std::string name = "New event \"";
    name += event.title;
    name += '"';
    Text failure;
    std::unique_ptr<CItem> item = m_doc.ReadEventTextQuietly(event.FileText(), name, failure);
    if (!item) {
        // A time the shift takes out of the calendar.
        return {NewEventOutcome::refused, std::move(failure)};
    }
    return Admit(std::move(item));
}

ScheduleEngine::NewEventOutcome ScheduleEngine::AddLocalEvent(const NewEvent& local) {
    if (Text problem = local.Problem(); !problem.Empty()) {
        return {NewEventOutcome::refused, std::move(problem)};
    }
    // The well-formed local texts in the file's programme-guide time, as the New Event
    // dialog makes them: the import then turns them back into exactly these local times.
    NewEvent event = local;
    const auto guideTexts = [this](const std::string& date,
                                   const std::string& time) -> std::optional<EpgTimeText::Texts> {
        return EpgTimeText::FromLocal(
            EpgTimeText::DecimalValue(std::string_view(date).substr(0, 4)),
            EpgTimeText::DecimalValue(std::string_view(date).substr(4, 2)),
            EpgTimeText::DecimalValue(std::string_view(date).substr(6, 2)),
            EpgTimeText::DecimalValue(std::string_view(time).substr(0, 2)),
            EpgTimeText::DecimalValue(std::string_view(time).substr(3, 2)),
            m_doc.ImportOffsetHours(), m_doc.ImportTimesUtc());
    };
    const auto start = guideTexts(local.startDate, local.startTime);
    const auto end = guideTexts(local.endDate, local.endTime);
    if (!start || !end) {
        return {NewEventOutcome::refused,
                KORA_TEXT("kora::ScheduleEngine",
                          "The times %1 %2 to %3 %4 cannot be given in programme-guide time.")
                    .Arg(local.startDate)
                    .Arg(local.startTime)
                    .Arg(local.endDate)
                    .Arg(local.endTime)};
    }
    event.startDate = start->date;
    event.startTime = start->time;
    event.endDate = end->date;
    event.endTime = end->time;
    return AddNewEvent(event);
}

ScheduleEngine::NewEventOutcome ScheduleEngine::AddEventFile(const std::string& bytes,
                                                             const std::string& name) {
    CarryOutQueuedImports();
    Text failure;
    std::unique_ptr<CItem> item = m_doc.ReadEventTextQuietly(bytes, name, failure);
    if (!item) {
        return {NewEventOutcome::refused, std::move(failure)};
    }
    return Admit(std::move(item));
}

ScheduleEngine::NewEventOutcome ScheduleEngine::Admit(std::unique_ptr<CItem> item) {
    CarryOutQueuedImports();
    if (!(item->m_dtStart < item->m_dtEnd)) {
        return {NewEventOutcome::refused, Text(NewEvent::kContext, NewEvent::kEndNotAfterStart)};
    }
    const COleDateTime now = COleDateTime::FromEpochSeconds(m_clock.NowMilliseconds() / 1000);
    if (!(now < item->m_dtEnd)) {
        return {NewEventOutcome::refused,
                KORA_TEXT("kora::ScheduleEngine", "This event is over already: it ended at %1.")
                    .Arg(EventWords::Stamp(item->m_dtEnd))};
    }
    if (m_pending.Foresees(m_doc, item->m_strStation, item->m_dtStart)) {
        return {NewEventOutcome::alreadyScheduled,
                KORA_TEXT("kora::ScheduleEngine",
                          "An event on %1 starting at %2 is in the schedule already.")
                    .Arg(item->m_strStation)
                    .Arg(EventWords::Stamp(item->m_dtStart))};
    }
    Text added = KORA_TEXT("kora::ScheduleEngine", "Added %1.").Arg(EventWords::Describe(*item));
    if (m_worker.IsBusy()) {
        m_pending.Add(std::move(item));
    } else {
        m_doc.AddEvent(std::move(item));
        SavePending(); // on disk before the caller hears of it
    }
    return {NewEventOutcome::added, std::move(added)};
}

void ScheduleEngine::QueueImport(std::string path) {
    m_queuedImports.push_back(std::move(path));
}

void ScheduleEngine::CarryOutQueuedImports() {
    if (m_queuedImports.empty()) {
        return;
    }
    while (!m_queuedImports.empty()) {
        std::string path = std::move(m_queuedImports.front());
        m_queuedImports.pop_front();
        // Carried out on behalf of a later call, whose answer must not wait for a message
        // box: a file that cannot be read is told once this call is done.
        Text failure;
        if (!ImportEventFile(path, failure)) {
            QMetaObject::invokeMethod(
                this,
                [this, failure = std::move(failure)] {
                    m_messages.ShowMessage(PrintableText::Of(m_messages.Words(failure)));
                },
                Qt::QueuedConnection);
        }
    }
    SavePending();
}

void ScheduleEngine::ExecuteCommand(const std::string& text) {
    CarryOutQueuedImports();
    if (const auto path = OpenCommand::Path(text)) {
        if (const auto refusal = OpenCommand::Refusal(*path)) {
            m_messages.Show(*refusal);
            return;
        }
        ImportEventFile(*path);
    }
}

bool ScheduleEngine::QueueCommand(const std::string& text) {
    if (const auto path = OpenCommand::Path(text)) {
        if (OpenCommand::Refusal(*path)) {
            return false;
        }
        QueueImport(*path);
        return true;
    }
    return false;
}

void ScheduleEngine::ChangeSchedule(std::function<void(CKoraSchedulerDoc&)> change) {
    if (m_worker.IsBusy()) {
        m_pending.Other(std::move(change));
    } else {
        change(m_doc);
    }
}

namespace {

// Which event the recorder was handed: its station and its exact start.
std::string PostedIdentity(const CItem& item) {
    return CRecorderClient::Identity(item);
}

// What the recorder rule reads of an event, and what a failure's report names.
CItem RuleCopy(const CItem& item) {
    CItem copy;
    copy.m_strStation = item.m_strStation;
    copy.m_strTitle = item.m_strTitle;
    copy.m_dtStart = item.m_dtStart;
    copy.m_dtEnd = item.m_dtEnd;
    copy.m_nStatus = item.m_nStatus;
    copy.m_nTransportStreamId = item.m_nTransportStreamId;
    copy.m_nServiceId = item.m_nServiceId;
    return copy;
}

} // namespace

void ScheduleEngine::Tick() {
    // The clock runs while the recorder is being called too: the state moves are made
    // on time, and the refresh they ask for follows the calls in progress. Only the
    // end stops it.
    if (m_shuttingDown) {
        return;
    }
    const std::int64_t seconds = m_clock.NowMilliseconds() / 1000;
    const std::int64_t awake = m_clock.AwakeMilliseconds();
    const COleDateTime now = COleDateTime::FromEpochSeconds(seconds);
    const std::int64_t lastTick = m_lastTickSeconds;
    const bool gap = lastTick != 0 && seconds - lastTick > kTickGapSeconds;
    // Most of the gap missing from the awake clock: the machine slept through it.
    const bool slept = gap && (seconds - lastTick) * 1000 - (awake - m_lastTickAwake) >
                                  (kTickGapSeconds - 30) * 1000;
    m_lastTickSeconds = seconds;
    m_lastTickAwake = awake;
    const Padding padding = TimePadding();
    m_moves.clear(); // keeps its room: a tick that moves nothing allocates nothing
    const bool moved = m_tick.OnTimer(SchedulerTick::kTimerId, m_doc, now, padding, &m_moves);
    // An event that goes from on straight to expired was never recorded: missed. One that
    // was active and turns off without ever having been handed to the recorder too. (The
    // refresh the moves asked for removes no event.)
    std::vector<MissedEvent> missed;
    const COleDateTime tickBefore = COleDateTime::FromEpochSeconds(lastTick);
    for (const SchedulerTick::Transition& move : m_moves) {
        if (move.from != EventStatus::on || move.to != EventStatus::expired) {
            continue;
        }
        const CItem* item = move.event;
        // Over by the tick before, yet still waiting: it was not there at that tick. Over
        // as the clock sees it: an event that came within its late time could still have
        // been recorded.
        const COleDateTime start = padding.Start(item->m_dtStart);
        const COleDateTime end = padding.End(item->m_dtEnd);
        const bool late = lastTick != 0 && start < end && (end < tickBefore || end == tickBefore);
        const bool arrivedThisRun =
            lastTick == 0 && m_arrivedBeforeFirstTick.count(PostedIdentity(*item)) != 0;
        missed.push_back({*item,
                          arrivedThisRun  ? MissedReason::arrivedLate
                          : lastTick == 0 ? MissedReason::beforeStart
                          : late          ? MissedReason::arrivedLate
                          : slept         ? MissedReason::asleep
                          : gap           ? MissedReason::heldUp
                                          : MissedReason::neverActive,
                          lastTick});
    }
    for (const SchedulerTick::Transition& move : m_moves) {
        if (move.from != EventStatus::active || move.to != EventStatus::off) {
            continue;
        }
        const CItem* item = move.event;
        if (m_posted.count(PostedIdentity(*item)) == 0) {
            missed.push_back({*item,
                              m_outranked.count(PostedIdentity(*item)) != 0
                                  ? MissedReason::outranked
                                  : MissedReason::recorderBusy,
                              lastTick});
        } else if (m_worker.IsBusy()) {
            m_owedStops.push_back(RuleCopy(*item));
        }
    }
    if (moved && !m_posted.empty()) {
        // Only what can still be posted or stopped is worth remembering.
        std::set<std::string> kept;
        for (const auto& item : m_doc.Items()) {
            if (item->m_nStatus == EventStatus::active || item->m_nStatus == EventStatus::off) {
                if (const auto it = m_posted.find(PostedIdentity(*item)); it != m_posted.end()) {
                    kept.insert(*it);
                }
            }
        }
        m_posted.swap(kept);
        std::set<std::string> outranked;
        for (const auto& item : m_doc.Items()) {
            if (item->m_nStatus == EventStatus::active) {
                if (const auto it = m_outranked.find(PostedIdentity(*item));
                    it != m_outranked.end()) {
                    outranked.insert(*it);
                }
            }
        }
        m_outranked.swap(outranked);
    }
    m_arrivedBeforeFirstTick.clear();
    if (!missed.empty()) {
        emit eventsMissed(missed);
    }
    emit ticked(seconds);
}

bool ScheduleEngine::NoteOutcome(const CItem& event, EventOutcomes::Outcome outcome) {
    const bool failure = outcome.kind != "recorded";
    if (!m_outcomes.Note(event, outcome)) {
        return false;
    }
    // Outcomes of events long gone are of no use: kept within a bound of the schedule's size.
    if (m_outcomes.Size() > 2 * m_doc.Items().size() + 64) {
        m_outcomes.KeepOnly([this](const std::string& station, double start) {
            return m_doc.FindEvent(station, COleDateTime(start, COleDateTime::valid)) != nullptr;
        });
    }
    if (failure) {
        m_lastFailure = Failure{RuleCopy(event), std::move(outcome)};
    } else if (m_lastFailure && CKoraSchedulerDoc::IsSameEvent(
                                    m_lastFailure->event, event.m_strStation, event.m_dtStart)) {
        m_lastFailure.reset();
    }
    Changed();
    emit outcomesChanged();
    return true;
}

std::optional<ScheduleEngine::Failure> ScheduleEngine::CurrentFailure() const {
    if (!m_lastFailure) {
        return std::nullopt;
    }
    const CItem* event =
        m_doc.FindEvent(m_lastFailure->event.m_strStation, m_lastFailure->event.m_dtStart);
    if (event == nullptr || event->m_nStatus == EventStatus::expired) {
        return std::nullopt;
    }
    return m_lastFailure;
}

Padding ScheduleEngine::TimePadding() const {
    return m_recordingOptions->TimePadding();
}

void ScheduleEngine::SaveChangesAfter(std::chrono::milliseconds delay) {
    m_saveDelay = delay;
    SaveSoon();
}

void ScheduleEngine::SaveSoon() {
    if (!m_saveDelay || m_shuttingDown || !m_doc.IsModified()) {
        return;
    }
    // A save already due soon takes this change along; a retry after a failure that is
    // still far off is brought forward.
    if (!m_saveTimer.isActive() || m_saveTimer.remainingTime() > m_saveDelay->count()) {
        m_saveTimer.start(*m_saveDelay);
    }
}

void ScheduleEngine::SavePending() {
    // A save due at once (the changes that came together are made) is made now, so that
    // a caller's answer follows the save.
    if (m_saveTimer.isActive() && m_saveDelay && m_saveDelay->count() == 0 && !m_saveFailing) {
        m_saveTimer.stop();
        SaveNow();
    }
}

void ScheduleEngine::SaveNow() {
    if (m_shuttingDown) {
        return; // the exit saves
    }
    Text failure = m_doc.WriteModified();
    if (failure.Empty()) {
        m_saveFailing = false;
        return;
    }
    m_saveTimer.start(kSaveRetry);
    if (!m_saveFailing) {
        m_saveFailing = true;
        m_messages.Show(std::move(failure).Then(
            KORA_TEXT("kora::ScheduleEngine", "\n\nThe changes are kept; the scheduler tries to "
                                              "save them again every minute and when it ends.")));
    }
}

void ScheduleEngine::OnUpdate() {
    // An event that comes before the first tick (a file on the command line, one handed
    // over at once) arrived in this run: if it is over, it arrived late, and the scheduler
    // was running.
    if (m_lastTickSeconds == 0 && m_doc.LastChange().kind == ScheduleChange::Kind::added &&
        m_doc.LastChange().event != nullptr) {
        m_arrivedBeforeFirstTick.insert(PostedIdentity(*m_doc.LastChange().event));
    }
    // Every change of the schedule ends in a refresh: the save follows it, and so does
    // whatever was built from the schedule as it stood.
    Changed();
    SaveSoon();
    if (m_shuttingDown) {
        return;
    }
    if (m_worker.IsBusy() || m_applyingPending) {
        m_refreshAgain = true;
        return;
    }
    StartRecorderPass();
}

void ScheduleEngine::StartRecorderPass() {
    // Only active and off events can make the rule call the recorder; the others are
    // skipped here rather than on the worker. The copies hold what the rule reads.
    std::vector<CItem> events;
    bool posts = false;
    bool stops = false;
    std::set<std::string> offNow;
    for (const auto& item : m_doc.Items()) {
        if (item->m_nStatus == EventStatus::off) {
            offNow.insert(PostedIdentity(*item));
        }
    }
    // A stop owed by an event that went off during the last pass (and is expired or gone
    // by now) comes first, so that it cannot end a recording that this pass starts.
    for (CItem& owed : std::exchange(m_owedStops, {})) {
        if (offNow.count(PostedIdentity(owed)) == 0) {
            events.push_back(std::move(owed));
            stops = true;
        }
    }
    // Of events active at once only the last in the list is posted: it is the one the
    // recorder ends up recording anyway, and posting the others first would end its file
    // and start new ones at every refresh.
    const CItem* lastActive = nullptr;
    for (const auto& item : m_doc.Items()) {
        if (item->m_nStatus == EventStatus::active) {
            lastActive = item;
        }
    }
    for (const auto& item : m_doc.Items()) {
        if (item->m_nStatus == EventStatus::active && item != lastActive) {
            m_outranked.insert(PostedIdentity(*item));
        } else if (item->m_nStatus == EventStatus::active || item->m_nStatus == EventStatus::off) {
            events.push_back(RuleCopy(*item));
            if (item->m_nStatus == EventStatus::active) {
                posts = true;
                m_posted.insert(PostedIdentity(*item));
            } else {
                stops = true;
            }
        }
    }
    // The event being recorded has left the schedule (cancelled, deleted, changed): its
    // recording must not go on with no end.
    bool stopRemoved = false;
    if (m_client.IsRecording() && !m_client.Recorded().empty()) {
        const std::string& recorded = m_client.Recorded();
        stopRemoved =
            std::none_of(m_doc.Items().begin(), m_doc.Items().end(),
                         [&](const auto& item) { return PostedIdentity(*item) == recorded; }) &&
            std::none_of(events.begin(), events.end(),
                         [&](const CItem& item) { return PostedIdentity(item) == recorded; });
        if (stopRemoved) {
            CItem removed = m_recordedEvent.value_or(CItem{});
            removed.m_nStatus = EventStatus::off;
            emit recordingCut(removed); // cancelled, deleted or changed by someone
            events.insert(events.begin(), std::move(removed));
        }
    }
    // The event being recorded turned off before its end: by hand (Turn Off, the Change
    // Event dialog), not by the clock.
    if (m_client.IsRecording() && !stopRemoved) {
        const COleDateTime now = COleDateTime::FromEpochSeconds(m_clock.NowMilliseconds() / 1000);
        const Padding padding = TimePadding();
        for (const CItem& event : events) {
            if (event.m_nStatus == EventStatus::off &&
                PostedIdentity(event) == m_client.Recorded() && now < padding.End(event.m_dtEnd)) {
                emit recordingCut(event);
            }
        }
    }
    if (!posts && !stopRemoved && !(stops && m_client.IsRecording())) {
        return;
    }
    // Which event the calls are for, so that a failure can name it.
    auto current = std::make_shared<std::atomic<std::size_t>>(0);
    RunOnRecorder(
        [this, events, current, stopRemoved] {
            if (stopRemoved) {
                m_client.StopRecording();
            }
            for (std::size_t i = stopRemoved ? 1 : 0; i < events.size(); ++i) {
                current->store(i);
                m_client.UpdateRecorder(events[i]);
            }
        },
        [events, current](const std::string& failure) {
            return std::make_pair(events[std::min(current->load(), events.size() - 1)], failure);
        });
}

void ScheduleEngine::RunOnRecorder(std::function<void()> job, FailedEventOf failedEvent) {
    m_worker.Run(std::move(job), [this, failedEvent](std::optional<std::string> failure) {
        // A failure about a scheduled event is that event's outcome: told as a notice and
        // journalled (postFailed), never as a box that waits for a click. Others (a stop
        // before sleep, the Preview the user waits for) are shown.
        const bool told = failure && failedEvent;
        if (told) {
            const auto [event, message] = failedEvent(*failure);
            emit postFailed(event, QString::fromStdString(message));
        }
        RecorderCallsDone(std::move(failure), !told);
    });
    emit recorderBusyChanged(true);
    emit waitingFor(tr(kWaitingForRecorder));
}

void ScheduleEngine::Preview(const CItem& event) {
    const CItem copy = RuleCopy(event);
    if (m_worker.IsBusy()) {
        m_pending.Other([this, copy](CKoraSchedulerDoc&) { Preview(copy); });
        return;
    }
    // The user asked and waits: a failure is shown, and is no outcome of the event.
    RunOnRecorder([this, copy] { m_client.PostEvent(copy); });
}

void ScheduleEngine::PauseChanged(std::chrono::milliseconds pause) {
    // On the worker thread: the words go to the program's thread.
    const char* what =
        pause == CRecorderClient::kLaunchPause ? kStartingRecorder : kWaitingForRecorder;
    QMetaObject::invokeMethod(
        this,
        [this, what] {
            if (m_worker.IsBusy())
                emit waitingFor(tr(what));
        },
        Qt::QueuedConnection);
}

void ScheduleEngine::OptionalChime::Play() {
    if (m_engine.m_options->m_bPlayChime != 0) {
        m_chime.Play();
    }
}

void ScheduleEngine::RecorderCallsDone(std::optional<std::string> failure, bool show) {
    if (m_shuttingDown) {
        return;
    }
    // What arrived meanwhile, in order; the refreshes it asks for become one.
    m_applyingPending = true;
    m_pending.ApplyTo(m_doc);
    m_applyingPending = false;
    emit waitingFor(QString());
    emit recorderBusyChanged(false);
    NoteRecordedEvent(failure.has_value());
    if (failure && show) {
        // The recorder's own words are shown as they came, the scheduler's translated.
        m_messages.Show(*failure == CRecorderClient::kNoRecorder
                            ? Text("kora::CRecorderClient", CRecorderClient::kNoRecorder)
                        : *failure == CSfxOption::kInternalError
                            ? Text("kora::CSfxOption", CSfxOption::kInternalError)
                            : Text::Verbatim(*failure),
                        IMessageSink::Icon::stop);
    }
    if (m_refreshAgain && !m_worker.IsBusy() && !m_shuttingDown) {
        m_refreshAgain = false;
        StartRecorderPass();
    }
}

void ScheduleEngine::NoteRecordedEvent(bool failed) {
    std::optional<CItem> now;
    // After a failed call the recorder may record nothing: nothing is said to be recorded.
    if (m_client.IsRecording() && !failed) {
        const std::string& recorded = m_client.Recorded();
        for (const auto& item : m_doc.Items()) {
            if (PostedIdentity(*item) == recorded) {
                now = RuleCopy(*item);
                break;
            }
        }
        if (!now && m_recordedEvent && PostedIdentity(*m_recordedEvent) == recorded) {
            now = m_recordedEvent; // gone from the schedule meanwhile: the next pass stops it
        }
    }
    const auto same = [](const std::optional<CItem>& a, const std::optional<CItem>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->m_strStation == b->m_strStation && a->m_strTitle == b->m_strTitle &&
                       a->m_dtStart == b->m_dtStart && a->m_dtEnd == b->m_dtEnd));
    };
    if (!same(now, m_recordedEvent)) {
        m_recordedEvent = std::move(now);
        emit recordingChanged();
    }
}

void ScheduleEngine::Shutdown() {
    m_shuttingDown = true;
    m_timer.Stop();
    m_saveTimer.stop();
    m_sleeper.Interrupt();
    if (m_worker.IsBusy()) {
        // A pause ends at once; a call in progress may take up to the bus's time-out.
        m_callStillRunning = !m_worker.WaitForJobEnd(std::chrono::milliseconds(1500));
    }
    m_pending.ApplyTo(m_doc);
}

std::vector<CItem> ScheduleEngine::PrepareForPowerDown() {
    std::vector<CItem> recording;
    for (const auto& item : m_doc.Items()) {
        if (item->m_nStatus == EventStatus::active) {
            recording.push_back(*item);
        }
    }
    // Whatever the worker is doing ends first; its result is taken in at once.
    const auto finishJob = [this](std::chrono::milliseconds within) {
        if (m_worker.IsBusy()) {
            m_worker.WaitForJobEnd(within);
            QCoreApplication::sendPostedEvents(this);
        }
    };
    m_sleeper.Interrupt();
    finishJob(std::chrono::milliseconds(2000));
    m_sleeper.Reset();
    if (!m_worker.IsBusy() && m_client.IsRecording()) {
        RunOnRecorder([this] { m_client.StopRecording(); });
        finishJob(std::chrono::milliseconds(3000));
    }
    m_doc.SaveModified();
    return recording;
}

bool ScheduleEngine::SaveModified() {
    return m_doc.SaveModified();
}

Result ScheduleEngine::SaveOptions() {
    // The options with the autostart entry, then the recording options: each is tried,
    // the first failure is returned.
    return m_options->Save().And(m_recordingOptions->Save());
}

} // namespace kora

#pragma once

#include "core/CKoraSchedulerDoc.h"
#include "core/EventOutcomes.h"
#include "core/IChime.h"
#include "core/IScheduleView.h"
#include "core/NewEvent.h"
#include "core/SchedulerTick.h"
#include "recorder/CRecorderClient.h"
#include "shell/engine/InterruptibleSleeper.h"
#include "shell/engine/PendingChanges.h"
#include "shell/engine/RecorderWorker.h"
#include "shell/engine/SecondTimer.h"
#include "store/CSfxRecordingOptions.h"
#include "store/CSfxSettings.h"

#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QObject>
#include <QTimer>

namespace kora {

class IChime;
class IClock;
class IMessageSink;
class IProfile;
class IRecorderBus;
class IScheduleStorage;
class AutostartEntry;

// The scheduler without any window: the schedule document, the options record, the
// recorder client with its state, the tick and the one-second timer, owned here and
// nowhere else. Windows attach to it as further views of the document.
//
// Its own refresh (it is a view of the document) applies the recorder rule to every
// event in document order. The calls to the recorder run on a worker thread with copies
// of the events, so the program's thread never waits for the recorder. While they run,
// no tick and no other refresh runs; changes that arrive meanwhile (a cancel request, an
// import, a window's command) wait in order and are carried out when the calls have
// finished, followed by one refresh.
class ScheduleEngine : public QObject, public IScheduleView {
    Q_OBJECT

public:
    struct Services {
        IMessageSink& messages;
        IClock& clock;
        IChime& chime;
        IScheduleStorage& storage;
        IProfile& profile;         // the options are read at construction, written at exit
        AutostartEntry* autostart; // null: no autostart entry is written or removed
        IRecorderBus& recorderBus; // used from the worker thread
        CKoraSchedulerDoc::ReaderFactory makeReader;
        // Where the recorder's pauses are waited out (on the worker thread); null: in real
        // time. Tests pass one that returns at once.
        ISleeper* pauses = nullptr;
    };

    // What the first update does besides the engine's own steps.
    struct FirstUpdateHooks {
        std::function<void()> registerDocument; // the bus names are requested here
        std::function<void()> beforeClock;      // the Welcome page
    };

    explicit ScheduleEngine(const Services& services, QObject* parent = nullptr);
    ~ScheduleEngine() override;

    // The schedule file as the document, or, when there is none, a new empty schedule
    // under the same path; a file that cannot be read whole is set aside and what it
    // held before the damage kept. Returns what the user should be told once the
    // scheduler runs (empty: nothing).
    Text OpenSchedule(const std::string& path);
    // The list view's first update: the TimeZone option becomes the document's EPG
    // time offset, the document is registered, one refresh posts any event still
    // active, and the one-second clock starts.
    void FirstUpdate(const FirstUpdateHooks& hooks);

    // The window's New: a modified schedule is saved first (false when that fails); the
    // events stay (New does not clear the document), under the schedule file's path and
    // not modified; then the first update runs again.
    bool NewSchedule(const FirstUpdateHooks& hooks);
    // The window's Open: a modified schedule is saved first; then the file is read into
    // the schedule and becomes its path (a file that cannot be read changes nothing, and
    // says why); then the first update runs again.
    bool OpenScheduleFile(const std::string& path, const FirstUpdateHooks& hooks);
    // The window's Save: the schedule is written to its path now.
    bool SaveSchedule();

    // Changes from outside; each is carried out at once, or after the recorder calls in
    // progress.
    bool CancelEvent(const std::string& station, const std::string& date, const std::string& time);
    // The event with this station and exactly this start (as ListEvents gives it), removed
    // as a cancel removes: true when it is (or will be, behind the recorder) removed.
    bool RemoveListedEvent(const std::string& station, const COleDateTime& start);
    // A path of kLongestPath bytes or more names no file: it is reported by its first
    // kShownPathBytes and nothing is read. A file that cannot be read is shown.
    void ImportEventFile(const std::string& path);
    // The same, answering with the failure instead of showing it: false, with why.
    bool ImportEventFile(const std::string& path, Text& failure);
    // An event file handed over on the bus, queued at once, before the caller is
    // answered, and read after the answer has gone: right after the call, or before
    // whatever a later call changes or reads, so that a caller's later call finds it.
    void QueueImport(std::string path);
    // The desktop's open command text queued so; false when it opens nothing or its path
    // is refused (ExecuteCommand then says why).
    bool QueueCommand(const std::string& text);
    // Every queued import, in order; a file that cannot be read is told once the call in
    // progress is done.
    void CarryOutQueuedImports();
    // What became of an event made in the program: added (or waiting behind the recorder
    // to be), already in the schedule (same station and start), or refused; the message
    // says which in words for the user.
    struct [[nodiscard]] NewEventOutcome {
        enum Kind { added, alreadyScheduled, refused };
        Kind kind = refused;
        Text message;
    };
    // An event made in the program (New Event, --add, the bus, the guide): checked, then
    // read as the text of its event file by the import's reader, so it is what the same
    // file from a front end would give. Refused besides: an end not after the start, an
    // end that has passed. Nothing is shown; the caller shows the message.
    NewEventOutcome AddNewEvent(const NewEvent& event);
    // The same with the dates and times as local wall-clock texts (YYYYMMDD, HH:MM), the
    // times the list shows: turned into the file's programme-guide texts by the import's
    // own offset and rule.
    NewEventOutcome AddLocalEvent(const NewEvent& local);
    // A whole event file's bytes (a page's upload), read by the import's reader and added
    // as New Event adds: refused with the reader's own words when it cannot be read.
    // `name` stands for the file in those words.
    NewEventOutcome AddEventFile(const std::string& bytes, const std::string& name);
    // The desktop's open command text ("[Open(...)]"); other texts are ignored.
    void ExecuteCommand(const std::string& text);
    // A change the windows make (Delete, Turn Off, Change Event).
    void ChangeSchedule(std::function<void(CKoraSchedulerDoc&)> change);
    // Posts one event to the recorder at once, whatever its state (the Preview command);
    // a failure shows the recorder's message. Nothing in the schedule changes.
    void Preview(const CItem& event);

    // One tick of the clock (timer 1).
    void Tick();
    // The refresh: the recorder rule for every event, on the worker thread.
    void OnUpdate() override;
    // Grows with every change of the schedule (every change ends in a refresh): what is
    // built from the schedule can be kept until it changes.
    std::uint64_t Revision() const { return m_revision; }

    // Saves a modified schedule this long after a change (kSaveDelay: as soon as the
    // changes that arrive together are made, so that a change a caller was told of
    // survives a crash or a power cut right after); the changes within that time make one
    // save. Off until called: an automation start never saves. A save that fails is told
    // once (until one succeeds again) and tried again with the next change, and after
    // kSaveRetry.
    void SaveChangesAfter(std::chrono::milliseconds delay);
    static constexpr std::chrono::milliseconds kSaveDelay{0};
    static constexpr std::chrono::milliseconds kSaveRetry{60000};

    // Ending: the clock stops, recorder calls still to come are dropped, and changes
    // that were waiting are carried out (callers were told they would be). Then the
    // caller saves.
    void Shutdown();
    bool SaveModified();
    // The machine is going to sleep or shutting down: the recorder calls in progress end
    // (a pause at once, a call within a few seconds), a recording in progress is stopped
    // (the record call with 0) and a modified schedule is saved. Returns the events that
    // were being recorded (active).
    std::vector<CItem> PrepareForPowerDown();
    // Writes the options, the autostart entry (written or removed) and the recording
    // options into the profile; the records stay for whatever holds them.
    Result SaveOptions();
    // After Shutdown: a call to the recorder that has not returned yet (a recorder that
    // hangs); the process must then end without waiting for it.
    bool RecorderCallStillRunning() const { return m_callStillRunning; }

    CKoraSchedulerDoc& Document() { return m_doc; }
    // The events in document order with their states as they stand, less those whose
    // removal waits behind the recorder (a cancel that answered true has taken its event
    // out); additions that wait are not there yet.
    std::vector<const CItem*> EventsAsTheyWillStand() const {
        return m_pending.Foresee(m_doc, false);
    }
    // What became of the events' recordings, once known.
    const EventOutcomes& Outcomes() const { return m_outcomes; }
    // Notes what became of an event's recording; false (and nothing changes) when the
    // event had this outcome already, so that it is told and journalled once. The listing
    // follows (the revision grows).
    bool NoteOutcome(const CItem& event, EventOutcomes::Outcome outcome);
    // The last failure noted (failed, missed, cut short) while its event still counts
    // (on, active or off): what the status bar and the tray tell beside the recording.
    struct Failure {
        CItem event;
        EventOutcomes::Outcome outcome;
    };
    std::optional<Failure> CurrentFailure() const;
    CSfxSettings& Options() { return *m_options; }
    CSfxRecordingOptions& RecordingOptions() { return *m_recordingOptions; }
    // The time the clock adds around every event, as the options stand now.
    Padding TimePadding() const;
    bool IsRecorderBusy() const { return m_worker.IsBusy(); }
    // The event the recorder was told to record last, as it stood after the calls; none
    // when nothing is being recorded.
    const std::optional<CItem>& RecordedEvent() const { return m_recordedEvent; }

    // A tick this long after the one before means the machine slept or the process was
    // stopped meanwhile.
    static constexpr std::int64_t kTickGapSeconds = 90;

    // Why an event was not recorded:
    // - neverActive: it went from on to expired between two ticks (its end is not after
    //   its start, or it was changed);
    // - asleep: the ticks before and after are far apart and the machine slept meanwhile
    //   (or its clock was set forward);
    // - heldUp: the ticks are far apart while the machine was awake: the scheduler was
    //   stopped or could not run;
    // - beforeStart: it was over before this start (it was in the schedule then);
    // - arrivedLate: it was already over when it came (its end was before the tick before,
    //   or it came in this run before the first tick);
    // - recorderBusy: it was active, but ended before the calls to the recorder in
    //   progress let it be posted;
    // - outranked: it was active only while an event later in the list was active too, and
    //   that one was recorded (the recorder records one station at a time).
    enum class MissedReason {
        neverActive,
        asleep,
        heldUp,
        beforeStart,
        arrivedLate,
        recorderBusy,
        outranked
    };
    // An event that turned expired without ever having been active.
    struct MissedEvent {
        CItem event;
        MissedReason reason;
        std::int64_t lastTickSeconds; // the tick before (0: none); a gap began there
    };

    static constexpr std::size_t kLongestPath = PATH_MAX;
    static constexpr std::size_t kShownPathBytes = 200;

    static constexpr const char* kStartingRecorder =
        QT_TRANSLATE_NOOP("kora::ScheduleEngine", "Starting the recorder...");
    static constexpr const char* kWaitingForRecorder =
        QT_TRANSLATE_NOOP("kora::ScheduleEngine", "Waiting for the recorder...");

signals:
    // The schedule changed (Revision has grown).
    void scheduleChanged();
    void recorderBusyChanged(bool busy);
    // What the scheduler waits for, in words for the status bar; empty when it waits for
    // nothing.
    void waitingFor(const QString& what);
    // A tick ran at this time (seconds since 1970 UTC).
    void ticked(qint64 utcSeconds);
    void eventsMissed(const std::vector<kora::ScheduleEngine::MissedEvent>& missed);
    // A call to the recorder for this event failed with the recorder's message.
    void postFailed(const kora::CItem& event, const QString& message);
    // RecordedEvent has changed.
    void recordingChanged();
    // An outcome was noted (NoteOutcome).
    void outcomesChanged();
    // The recording of this event is being stopped before its end because someone removed,
    // changed or turned off the event.
    void recordingCut(const kora::CItem& event);

private:
    // The hourly chime, as long as the PlayChime option is on.
    class OptionalChime : public IChime {
    public:
        OptionalChime(IChime& chime, ScheduleEngine& engine) : m_chime(chime), m_engine(engine) {}
        void Play() override;

    private:
        IChime& m_chime;
        ScheduleEngine& m_engine;
    };

    NewEventOutcome Admit(std::unique_ptr<CItem> item);
    void StartRecorderPass();
    void SaveSoon();
    void SaveNow();
    void SavePending();
    void Changed();
    // The event a failure was about, and the failure's text.
    using FailedEventOf = std::function<std::pair<CItem, std::string>(const std::string&)>;
    void RunOnRecorder(std::function<void()> job, FailedEventOf failedEvent = {});
    void PauseChanged(std::chrono::milliseconds pause);
    void RecorderCallsDone(std::optional<std::string> failure, bool show);
    void NoteRecordedEvent(bool failed);

    IMessageSink& m_messages;
    IClock& m_clock;
    CKoraSchedulerDoc m_doc;
    std::unique_ptr<CSfxSettings> m_options;
    std::unique_ptr<CSfxRecordingOptions> m_recordingOptions;
    OptionalChime m_chime;
    SchedulerTick m_tick;
    InterruptibleSleeper m_sleeper;
    CRecorderClient m_client; // its state belongs to the worker thread while it is busy
    PendingChanges m_pending;
    std::deque<std::string> m_queuedImports;
    SecondTimer m_timer;
    QTimer m_saveTimer;
    // None: changes are saved at exit only.
    std::optional<std::chrono::milliseconds> m_saveDelay;
    bool m_saveFailing = false;
    std::uint64_t m_revision = 0;
    bool m_refreshAgain = false;
    std::int64_t m_lastTickSeconds = 0;
    std::int64_t m_lastTickAwake = 0; // IClock::AwakeMilliseconds at that tick
    // The events (by identity) handed to the recorder while active; pruned at each tick
    // to those still active or off.
    std::set<std::string> m_posted;
    // Events that turned off while the recorder was being called: their refresh comes
    // after the pass, when they may be expired already, and it still owes their stop.
    std::vector<CItem> m_owedStops;
    // Active events not posted because an event later in the list was active too; pruned
    // at each tick to those still active.
    std::set<std::string> m_outranked;
    // Events added before the first tick (by identity): over at that tick, they arrived late.
    std::set<std::string> m_arrivedBeforeFirstTick;
    std::optional<CItem> m_recordedEvent;
    EventOutcomes m_outcomes;
    std::optional<Failure> m_lastFailure;
    // The state moves of the last tick (kept for its room).
    std::vector<SchedulerTick::Transition> m_moves;
    bool m_applyingPending = false;
    bool m_shuttingDown = false;
    bool m_callStillRunning = false;
    RecorderWorker m_worker; // last: its thread ends before the client it calls
};

} // namespace kora

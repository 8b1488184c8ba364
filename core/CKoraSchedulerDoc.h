#pragma once

#include "core/CItem.h"
#include "core/EventFileReader.h"
#include "core/EventIndex.h"
#include "core/IMessageSink.h"
#include "core/IScheduleStorage.h"
#include "core/IScheduleView.h"
#include "core/ScheduleChange.h"
#include "core/ScheduleItems.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kora {

// The application's one document: the schedule, its file's path, the modified flag and
// the EPG time offset. It adds events from event files, removes cancelled ones, and
// ends every change with one refresh request to its views. It never talks to the
// recorder itself; the views do that when they refresh.
//
// The events are read through Items() and changed only through the methods below, each
// of which gives the schedule a new revision and records what changed: whatever is
// computed from the schedule can be kept until the revision moves on.
class CKoraSchedulerDoc {
public:
    using ReaderFactory = std::function<std::unique_ptr<EventFileReader>()>;

    CKoraSchedulerDoc(IMessageSink& messages, IScheduleStorage& storage, ReaderFactory makeReader);
    ~CKoraSchedulerDoc();
    CKoraSchedulerDoc(const CKoraSchedulerDoc&) = delete;
    CKoraSchedulerDoc& operator=(const CKoraSchedulerDoc&) = delete;

    // A new, empty schedule whose path is the schedule file in the application-data
    // folder. Clears the modified flag.
    bool OnNewDocument();
    // Reads the schedule file into a fresh list that replaces the events only when the
    // whole file was read. A file that cannot be opened fails silently; a malformed one
    // shows why. On failure the document keeps its events, path and modified flag.
    bool OnOpenDocument(const std::string& path);
    // The schedule file at start. A missing file is a new, empty schedule. A file that
    // is there but cannot be read whole is never simply replaced: it is set aside beside
    // itself (the storage renames it), the events read whole before the damage are kept
    // and the schedule is marked modified so that they are written anew. Returns what the
    // user should be told (which file, what was kept, where the copy is), empty when
    // nothing; the caller shows it once the scheduler runs.
    Text OpenAtStart(const std::string& path);
    // Writes a modified schedule to its path; true when the application may go on
    // closing. A failed save shows why and leaves the schedule modified.
    bool SaveModified();
    // The same without showing anything: empty when it was written (or nothing had
    // changed), else the text for the user; the schedule then stays modified.
    Text WriteModified();

    // Adds the event of an event file unless one with the same station and start is
    // already there: ReadEventFile, then AddEvent.
    void ImportEventFile(const std::string& path);
    // The event of an event file in state on, or null when the file could not be read
    // (the reader has shown why). The reader is made on the first call and keeps the
    // EPG time offset of that moment.
    std::unique_ptr<CItem> ReadEventFile(const std::string& path);
    // The same for the text of an event file made in memory (NewEvent), by the same
    // reader; `name` stands for the path in what is shown.
    std::unique_ptr<CItem> ReadEventText(const std::string& text, const std::string& name);
    // Both without showing a failure: null, with `failure` saying why, for a caller that
    // answers with it (a bus call) or shows it later.
    std::unique_ptr<CItem> ReadEventFileQuietly(const std::string& path, Text& failure);
    std::unique_ptr<CItem> ReadEventTextQuietly(const std::string& text, const std::string& name,
                                                Text& failure);
    // Appends the event unless one with the same station and start is there already;
    // then marks the schedule modified and refreshes. True when it was added.
    bool AddEvent(std::unique_ptr<CItem> item);
    // Removes the first event with this station and the start named by the date and
    // time texts (plus the EPG time offset). True when one was removed.
    bool CancelEvent(const std::string& station, const std::string& date, const std::string& time);
    // The same for the event with this station and exactly this start.
    bool CancelEventAt(const std::string& station, const COleDateTime& start);
    // The first event with this identity (IsSameEvent), null when there is none; in
    // logarithmic time.
    const CItem* FindEvent(const std::string& station, const COleDateTime& start) const;
    // Removes this event (found by identity, not by its values) and deletes it, telling
    // the views first. False when it is no longer in the schedule. Marks the schedule
    // modified; the caller refreshes.
    bool RemoveEvent(const CItem* item);
    // The start a cancel request names: the date and time texts composed and shifted by
    // the EPG time offset as it is now.
    COleDateTime CancelStart(const std::string& date, const std::string& time) const;

    // How the import turns an event file's times into local ones: the reader's offset and
    // rule once it exists (it keeps those of its making), else the document's.
    std::int32_t ImportOffsetHours() const {
        return m_pReader ? m_pReader->m_nEpgTimeOffset : m_nEpgTimeOffset;
    }
    bool ImportTimesUtc() const { return m_pReader ? m_pReader->m_bEpgTimesUtc : m_bEpgTimesUtc; }

    // Event identity: the station byte for byte and the start by the date-time's
    // equality. The import's duplicate test and CancelEvent both use it.
    static bool IsSameEvent(const CItem& item, const std::string& station,
                            const COleDateTime& start);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }

    // The events, read-only, in their order.
    ScheduleItems Items() const { return m_items; }
    // The revision of the schedule as it is now, and what its last change was.
    std::uint64_t Revision() const { return m_lastChange.revision; }
    const ScheduleChange& LastChange() const { return m_lastChange; }
    // Whether every change after `revision` was a state move that is still on record;
    // then `moves` are those moves, oldest first (empty when `revision` is the document's).
    // False after any other change, or when too many moves have come since: whatever was
    // computed at `revision` is then to be computed anew. A value kept per event can so
    // follow the clock's moves without looking at every event.
    bool StateMovesSince(std::uint64_t revision, std::span<const StateMove>& moves) const;

    // Replaces every event by `items`, as a schedule file read does (no duplicate test,
    // the modified flag as it was, no refresh).
    void SetEvents(CItemArray items);
    // Appends one event the same way.
    void AppendAsLoaded(std::unique_ptr<CItem> item);
    // Sets this event's state (found by identity); false when it is no longer in the
    // schedule. Marks the schedule modified; the caller refreshes.
    bool SetStatus(const CItem* item, EventStatus status);
    // The state of the event at this position, for the clock, which walks the list in
    // order and marks the schedule modified once after its moves.
    void SetStatusAt(std::size_t index, EventStatus status);
    // Gives this event (found by identity) the values of `values`, which the Change Event
    // dialog edited as a copy; false when the event is no longer in the schedule. Marks the
    // schedule modified; the caller refreshes.
    bool ReplaceEvent(const CItem* item, const CItem& values);

    void AddView(IScheduleView* view);
    void RemoveView(IScheduleView* view);
    // Asks every view to refresh. A view's exception passes to the caller.
    void UpdateAllViews();

    std::unique_ptr<EventFileReader> m_pReader;
    std::int32_t m_nEpgTimeOffset = 0;
    // The "EPG times are UTC" option, copied with the offset at the first update.
    bool m_bEpgTimesUtc = false;

private:
    EventFileReader& Reader();
    std::unique_ptr<CItem> ReaderEvent() const;
    std::unique_ptr<CItem> ReadQuietly(const std::function<bool(EventFileReader&)>& read,
                                       Text& failure);
    void NotifyRemoving(const CItem& item);
    void Changed(ScheduleChange::Kind kind, const CItem* event);
    CItemArray::iterator Find(const CItem* item);

    IMessageSink& m_messages;
    IScheduleStorage& m_storage;
    ReaderFactory m_makeReader;
    std::string m_strPathName;
    bool m_bModified = false;
    std::vector<IScheduleView*> m_views;
    CItemArray m_items;
    EventIndex m_index; // m_items by identity
    ScheduleChange m_lastChange;
    // The state moves since m_stateMovesFrom, the revision after which no change other than
    // a state move came; bounded, so that a schedule that nobody asks grows nothing.
    static constexpr std::size_t kStateMovesKept = 1024;
    std::vector<StateMove> m_stateMoves;
    std::uint64_t m_stateMovesFrom = 0;
};

} // namespace kora

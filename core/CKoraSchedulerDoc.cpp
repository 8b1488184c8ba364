/*
 * Keeps the schedule's events, owned in a list and mirrored in an identity index, and turns every
 * change into a new process-wide revision recorded in m_lastChange. Each change runs the same
 * steps: the list and the index are updated together, Changed stamps a revision, SetModifiedFlag
 * marks the schedule for saving, and the views are told through OnUpdate, or through
 * OnEventRemoving before a deletion. Loading and saving go through the storage. Event files are
 * read by one reader that is made on the first read. State moves are kept in a bounded record so
 * that a caller holding an older revision can catch up without rescanning.
 */
#include "core/CKoraSchedulerDoc.h"

#include "core/EpgTimeText.h"

#include <algorithm>
#include <atomic>

namespace kora {
namespace {

// Revisions are counted for the whole process, so that two documents never share one.
std::atomic<std::uint64_t> g_lastRevision{0};

} // namespace

// The sink and the storage are held by reference, so both must outlive the document.
CKoraSchedulerDoc::CKoraSchedulerDoc(IMessageSink& messages, IScheduleStorage& storage,
                                     ReaderFactory makeReader)
    : m_messages(messages), m_storage(storage), m_makeReader(std::move(makeReader)) {}

CKoraSchedulerDoc::~CKoraSchedulerDoc() = default;

// The loaded change gives a fresh revision, so anything computed from the old one is dropped. The
// path becomes the storage's default schedule file.
bool CKoraSchedulerDoc::OnNewDocument() {
    Changed(ScheduleChange::Kind::loaded, nullptr);
    m_bModified = false;
    m_strPathName = m_storage.ScheduleFilePath();
    return true;
}

// The events are replaced only on a full load. On any other outcome the events, path and flag are
// left untouched; only a file that opened but failed shows a message.
bool CKoraSchedulerDoc::OnOpenDocument(const std::string& path) {
    ScheduleLoadResult loaded = m_storage.Load(path);
    if (loaded.outcome == ScheduleLoadResult::notOpened) {
        return false; // a missing schedule file is the normal first start
    }
    if (loaded.outcome != ScheduleLoadResult::loaded) {
        m_messages.Show(loaded.message);
        return false;
    }
    SetEvents(std::move(loaded.items));
    m_strPathName = path;
    m_bModified = false;
    return true;
}

// There are three outcomes: a full load, nothing usable with no damage (a new schedule, no
// message), or damage, where the partly read events are kept and a message is built for the
// caller.
Text CKoraSchedulerDoc::OpenAtStart(const std::string& path) {
    ScheduleLoadResult loaded = m_storage.Load(path);
    if (loaded.outcome == ScheduleLoadResult::loaded) {
        SetEvents(std::move(loaded.items));
        m_strPathName = path;
        m_bModified = false;
        return {};
    }
    // OnNewDocument sets the storage's default path, so the requested path is put back afterwards.
    OnNewDocument();
    m_strPathName = path;
    if (!loaded.damaged) {
        // Nothing there (the first start), or nothing a schedule could be (a folder,
        // which is left alone: its save will say why it fails).
        return {};
    }
    // The count is taken before loaded.kept is moved from.
    const std::size_t kept = loaded.kept.size();
    SetEvents(std::move(loaded.kept));
    Text text = KORA_TEXT("kora::CKoraSchedulerDoc", "The schedule file %1 could not be read: %2")
                    .Arg(path)
                    .Arg(std::move(loaded.message));
    Text why;
    // SetAside returns the new name on success; otherwise it fills `why`.
    if (const auto aside = m_storage.SetAside(path, why)) {
        text.Then(KORA_TEXT("kora::CKoraSchedulerDoc", "\n\nIt was kept as %1.").Arg(*aside));
        // What was read whole goes into a new schedule file.
        m_bModified = kept > 0;
    } else {
        // Mostly a folder that cannot be written, where no save can replace it either.
        text.Then(KORA_TEXT("kora::CKoraSchedulerDoc",
                            "\n\nIt could not be kept aside (%1); it stays as it is until the "
                            "schedule is saved.")
                      .Arg(std::move(why)));
        // Left unmodified, the damaged file is not overwritten at exit unless a later change marks
        // the schedule.
        m_bModified = false;
    }
    // Count supplies the number that replaces %n in the text.
    text.Then(kept == 0 ? KORA_TEXT("kora::CKoraSchedulerDoc", " No event could be read from it.")
                        : KORA_TEXT_N("kora::CKoraSchedulerDoc",
                                      " The %n events read before the damage were kept.")
                              .Count(static_cast<std::int64_t>(kept)));
    return text;
}

bool CKoraSchedulerDoc::SaveModified() {
    const Text failure = WriteModified();
    if (!failure.Empty()) {
        m_messages.Show(failure);
        return false;
    }
    return true;
}

// An unmodified schedule never reaches the storage. The flag is cleared only after a successful
// save.
Text CKoraSchedulerDoc::WriteModified() {
    if (!m_bModified) {
        return {};
    }
    if (auto failure = m_storage.Save(m_strPathName, m_items)) {
        // An empty failure text is replaced, because SaveModified treats an empty text as success.
        return failure->Empty() ? KORA_TEXT("kora::ScheduleFile", "Failed to save document.")
                                : std::move(*failure);
    }
    m_bModified = false;
    return {};
}

bool CKoraSchedulerDoc::IsSameEvent(const CItem& item, const std::string& station,
                                    const COleDateTime& start) {
    return item.m_strStation == station && item.m_dtStart == start;
}

void CKoraSchedulerDoc::ImportEventFile(const std::string& path) {
    if (auto item = ReadEventFile(path)) {
        AddEvent(std::move(item));
    }
}

// The offset and the UTC rule are copied only when the reader is made. Later changes to
// m_nEpgTimeOffset or m_bEpgTimesUtc do not reach it, which is why ImportOffsetHours asks the
// reader first.
EventFileReader& CKoraSchedulerDoc::Reader() {
    if (!m_pReader) {
        m_pReader = m_makeReader();
        m_pReader->m_nEpgTimeOffset = m_nEpgTimeOffset;
        m_pReader->m_bEpgTimesUtc = m_bEpgTimesUtc;
    }
    return *m_pReader;
}

std::unique_ptr<CItem> CKoraSchedulerDoc::ReadEventFile(const std::string& path) {
    // ReaderEvent dereferences m_pReader, which Reader() has just made if it was missing.
    return Reader().Read(path) ? ReaderEvent() : nullptr;
}

std::unique_ptr<CItem> CKoraSchedulerDoc::ReadEventText(const std::string& text,
                                                        const std::string& name) {
    return Reader().ReadText(text, name) ? ReaderEvent() : nullptr;
}

std::unique_ptr<CItem> CKoraSchedulerDoc::ReadEventFileQuietly(const std::string& path,
                                                               Text& failure) {
    return ReadQuietly([&path](EventFileReader& reader) { return reader.Read(path); }, failure);
}

std::unique_ptr<CItem> CKoraSchedulerDoc::ReadEventTextQuietly(const std::string& text,
                                                               const std::string& name,
                                                               Text& failure) {
    return ReadQuietly(
        [&text, &name](EventFileReader& reader) { return reader.ReadText(text, name); }, failure);
}

std::unique_ptr<CItem>
CKoraSchedulerDoc::ReadQuietly(const std::function<bool(EventFileReader&)>& read, Text& failure) {
    // The guard's destructor turns failure display back on even if `read` throws.
    EventFileReader& reader = Reader();
    // Shown again by the next read, whatever this one ends in (memory may run out).
    struct Quiet {
        EventFileReader& reader;
        explicit Quiet(EventFileReader& r) : reader(r) { reader.m_bShowFailures = false; }
        ~Quiet() { reader.m_bShowFailures = true; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    } quiet(reader);
    if (!read(reader)) {
        failure = reader.Failure();
        return nullptr;
    }
    return ReaderEvent();
}

// This must only run after a successful read through Reader(), since m_pReader is dereferenced.
// Whatever state the file gave, the new event is set to on.
std::unique_ptr<CItem> CKoraSchedulerDoc::ReaderEvent() const {
    auto item = std::make_unique<CItem>();
    m_pReader->CopyTo(*item);
    item->m_nStatus = EventStatus::on;
    return item;
}

bool CKoraSchedulerDoc::AddEvent(std::unique_ptr<CItem> item) {
    // The duplicate test comes before the index insert, so the index never holds two entries for
    // one imported event.
    if (FindEvent(item->m_strStation, item->m_dtStart) != nullptr) {
        return false; // already scheduled
    }
    m_index.Insert(item.get());
    m_items.push_back(std::move(item));
    // The pointer is taken from the list because `item` is empty after the move.
    Changed(ScheduleChange::Kind::added, m_items.back().get());
    SetModifiedFlag();
    UpdateAllViews();
    return true;
}

COleDateTime CKoraSchedulerDoc::CancelStart(const std::string& date,
                                            const std::string& time) const {
    // This uses the document's offset and rule as they are now. After they change, these can
    // differ from the reader's, which the import uses.
    return EpgTimeText::ToLocal(EpgTimeText::Compose(date, time), m_nEpgTimeOffset, m_bEpgTimesUtc);
}

bool CKoraSchedulerDoc::CancelEvent(const std::string& station, const std::string& date,
                                    const std::string& time) {
    return CancelEventAt(station, CancelStart(date, time));
}

bool CKoraSchedulerDoc::CancelEventAt(const std::string& station, const COleDateTime& start) {
    // Only the first match is removed; any duplicates stay.
    const CItem* event = FindEvent(station, start);
    if (event == nullptr) {
        return false;
    }
    RemoveEvent(event);
    // Marked (by the removal) before the refresh: a refresh that fails (the recorder)
    // must not let the removal be lost at exit.
    UpdateAllViews();
    return true;
}

const CItem* CKoraSchedulerDoc::FindEvent(const std::string& station,
                                          const COleDateTime& start) const {
    // A single match needs no scan. The list is walked only when a loaded file brought duplicates.
    const std::vector<const CItem*> found = m_index.Find(station, start);
    if (found.size() <= 1) {
        return found.empty() ? nullptr : found.front();
    }
    // Duplicates a schedule file brought: the first in the list.
    for (const auto& item : m_items) {
        if (std::find(found.begin(), found.end(), item.get()) != found.end()) {
            return item.get();
        }
    }
    return nullptr;
}

// This is a linear search by address, not by values, so a copy of an event is never found.
CItemArray::iterator CKoraSchedulerDoc::Find(const CItem* item) {
    return std::find_if(m_items.begin(), m_items.end(),
                        [item](const auto& entry) { return entry.get() == item; });
}

bool CKoraSchedulerDoc::RemoveEvent(const CItem* item) {
    const auto it = Find(item);
    if (it == m_items.end()) {
        return false;
    }
    // The views are told while the event still exists, so they can drop their references to it.
    // The index entry goes before the list erase deletes the object.
    NotifyRemoving(**it);
    m_index.Erase(it->get());
    m_items.erase(it);
    // The change carries no event pointer because the event has been deleted.
    Changed(ScheduleChange::Kind::removed, nullptr);
    SetModifiedFlag();
    return true;
}

// The index is rebuilt from scratch. The replaced events are destroyed without OnEventRemoving,
// and the modified flag is left as it was.
void CKoraSchedulerDoc::SetEvents(CItemArray items) {
    m_items = std::move(items);
    m_index.Clear();
    for (const auto& item : m_items) {
        m_index.Insert(item.get());
    }
    Changed(ScheduleChange::Kind::loaded, nullptr);
}

// No duplicate test, no modified flag and no refresh are done here, as in SetEvents.
void CKoraSchedulerDoc::AppendAsLoaded(std::unique_ptr<CItem> item) {
    m_index.Insert(item.get());
    m_items.push_back(std::move(item));
    Changed(ScheduleChange::Kind::loaded, nullptr);
}

bool CKoraSchedulerDoc::SetStatus(const CItem* item, EventStatus status) {
    const auto it = Find(item);
    if (it == m_items.end()) {
        return false;
    }
    // The iterator's distance from the start is the position that SetStatusAt records.
    SetStatusAt(static_cast<std::size_t>(it - m_items.begin()), status);
    SetModifiedFlag();
    return true;
}

// Precondition: `index` is below the event count, since it is not checked. Changed runs first, so
// the move is recorded under its own new revision.
void CKoraSchedulerDoc::SetStatusAt(std::size_t index, EventStatus status) {
    m_items[index]->m_nStatus = status;
    Changed(ScheduleChange::Kind::states, m_items[index].get());
    // For example, with 1024 moves on record, the 1025th clears the record and sets
    // m_stateMovesFrom to its own revision r. StateMovesSince(r) then succeeds with no moves, and
    // any earlier revision fails.
    if (m_stateMoves.size() == kStateMovesKept) {
        // Nobody has been following this many: the record starts again after this move.
        m_stateMoves.clear();
        m_stateMovesFrom = m_lastChange.revision;
        return;
    }
    m_stateMoves.push_back({m_lastChange.revision, index});
}

bool CKoraSchedulerDoc::StateMovesSince(std::uint64_t revision,
                                        std::span<const StateMove>& moves) const {
    // Revision 0 is never issued, because Changed adds 1 to the counter, so 0 is refused like a
    // foreign value.
    if (revision == 0 || revision < m_stateMovesFrom || revision > m_lastChange.revision) {
        return false; // before the record starts, or not a revision of this document
    }
    // Revisions only grow, so the record is sorted. For example, with moves at 5, 6 and 9 and
    // m_stateMovesFrom 4, asking for 6 gives [9] and asking for 4 gives all three.
    const auto first = std::upper_bound(
        m_stateMoves.begin(), m_stateMoves.end(), revision,
        [](std::uint64_t value, const StateMove& move) { return value < move.revision; });
    // The span points into m_stateMoves and is good only until the next change to the schedule.
    moves = std::span<const StateMove>(first, m_stateMoves.end());
    return true;
}

bool CKoraSchedulerDoc::ReplaceEvent(const CItem* item, const CItem& values) {
    const auto it = Find(item);
    if (it == m_items.end()) {
        return false;
    }
    // The index is keyed by station and start, so the entry is removed before the values change
    // and reinserted under the new key. The object keeps its address, so pointers held elsewhere
    // stay valid.
    m_index.Erase(it->get());
    **it = values;
    m_index.Insert(it->get());
    // There is no duplicate test: the new values may match another event, and FindEvent then
    // returns whichever comes first in the list.
    Changed(ScheduleChange::Kind::edited, it->get());
    SetModifiedFlag();
    return true;
}

void CKoraSchedulerDoc::Changed(ScheduleChange::Kind kind, const CItem* event) {
    // Relaxed ordering suffices because only distinct, growing numbers are needed. The +1 makes
    // the first revision 1.
    m_lastChange = {g_lastRevision.fetch_add(1, std::memory_order_relaxed) + 1, kind, event};
    if (kind != ScheduleChange::Kind::states) {
        // The positions may have shifted: moves from before mean nothing any more.
        m_stateMoves.clear();
        m_stateMovesFrom = m_lastChange.revision;
    }
}

void CKoraSchedulerDoc::NotifyRemoving(const CItem& item) {
    // The list is copied for the same reason as in UpdateAllViews.
    const std::vector<IScheduleView*> views = m_views;
    for (IScheduleView* view : views) {
        view->OnEventRemoving(item);
    }
}

void CKoraSchedulerDoc::AddView(IScheduleView* view) {
    // Adding a view twice has no effect, so each view is called once per refresh.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void CKoraSchedulerDoc::RemoveView(IScheduleView* view) {
    // This removes every occurrence. A view that is not registered is ignored.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CKoraSchedulerDoc::UpdateAllViews() {
    // A view may add or remove views while it refreshes.
    const std::vector<IScheduleView*> views = m_views;
    for (IScheduleView* view : views) {
        view->OnUpdate();
    }
}

} // namespace kora

/*
 * Exercises CKoraSchedulerDoc against real files in a temporary folder. It covers importing event
 * files through a reader the document makes on demand, dropping duplicates, cancelling by texts,
 * opening and saving the schedule file, and the revision and change record. The fixture wires the
 * document to a recording message sink, a real ScheduleFile store and a recording view. Each test
 * can therefore check the events, the modified flag, view updates and shown messages together. The
 * last test checks FindEvent against IsSameEvent after every kind of change.
 */
#include "core/CKoraSchedulerDoc.h"

#include "import/CEventFileReader.h"
#include "store/ScheduleFile.h"
#include "tests/support/EventFileText.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <span>

namespace kora {
namespace {

using test::EventFileText;
using test::TempFolder;

COleDateTime At(int year, int month, int day, int hour, int minute) {
    COleDateTime value;
    value.SetDateTime(year, month, day, hour, minute, 0);
    return value;
}

class DocumentTest : public ::testing::Test {
protected:
    // The factory counts the readers it makes, which lets tests show that one reader is made and
    // kept across imports. With the offset of 2, the tests below expect an event file's 20:15 to
    // be stored as 22:15.
    DocumentTest()
        : doc(messages, storage, [this] {
              ++readersMade;
              return std::make_unique<CEventFileReader>(messages);
          }) {
        doc.m_nEpgTimeOffset = 2;
        doc.AddView(&view);
    }

    std::string WriteEventFile(const EventFileText& event, const std::string& name = "e.tvpi") {
        const std::string path = temp.File(name);
        TempFolder::WriteFile(path, event.Text());
        return path;
    }

    TempFolder temp;
    test::RecordingMessageSink messages;
    ScheduleFile storage;
    int readersMade = 0;
    // Declared after messages and storage, which go into its constructor, so both exist before it
    // is built and outlive it.
    CKoraSchedulerDoc doc;
    test::RecordingView view;
};

TEST_F(DocumentTest, ImportAddsTheEventShiftedByTheOffset) {
    // The default event file starts at 20:15 in guide time, and the offset of 2 stores it as
    // 22:15. One import gives one view update, marks the document modified and shows no message.
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    ASSERT_EQ(doc.Items().size(), 1u);
    const CItem& item = *doc.Items()[0];
    EXPECT_EQ(item.m_strStation, "Station 1");
    EXPECT_EQ(item.m_strTitle, "News");
    EXPECT_EQ(item.m_strDescription, "The news of the day");
    EXPECT_TRUE(item.m_dtStart == At(2004, 3, 15, 22, 15));
    EXPECT_EQ(item.m_dtStart.GetDay(), 15);
    EXPECT_EQ(item.m_dtStart.GetHour(), 22);
    EXPECT_TRUE(item.m_dtEnd == At(2004, 3, 15, 23, 0));
    EXPECT_EQ(item.m_nTransportStreamId, 1101);
    EXPECT_EQ(item.m_nServiceId, 28106);
    EXPECT_EQ(item.m_nStatus, EventStatus::on);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.updates, 1);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DocumentTest, DuplicatesAreDroppedByStationAndStartOnly) {
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    doc.SetModifiedFlag(false);

    EventFileText otherEndAndTitle;
    otherEndAndTitle.endTime = "22:30";
    otherEndAndTitle.title = "Other";
    otherEndAndTitle.rfChannel = "1,2";
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    // This file differs in end, title and channel but shares station and start with the stored
    // event, so it is dropped as a duplicate.
    doc.ImportEventFile(WriteEventFile(otherEndAndTitle, "other.tvpi"));
    EXPECT_EQ(doc.Items().size(), 1u);
    EXPECT_EQ(doc.Items()[0]->m_strTitle, "News");
    // Dropped duplicates neither set the modified flag nor update the view. The flag stays
    // cleared, and the update count stays at the one from the first import.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates, 1);

    // Over or switched off, the event still blocks its twin.
    doc.SetStatusAt(0, EventStatus::expired);
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    EXPECT_EQ(doc.Items().size(), 1u);

    EventFileText otherCase;
    otherCase.station = "station 1";
    doc.ImportEventFile(WriteEventFile(otherCase, "case.tvpi"));
    EventFileText otherStart;
    otherStart.startTime = "20:16";
    doc.ImportEventFile(WriteEventFile(otherStart, "start.tvpi"));
    // The station comparison is case sensitive, so 'station 1' is a new event. A start one minute
    // later (22:16 once stored) is also new. That makes three events and two more view updates.
    EXPECT_EQ(doc.Items().size(), 3u);
    EXPECT_EQ(doc.Items()[1]->m_strStation, "station 1");
    EXPECT_EQ(view.updates, 3);
    // Six imports, one reader: the reader is made on the first import and kept.
    EXPECT_EQ(readersMade, 1);
}

TEST_F(DocumentTest, AnUnreadableEventFileAddsNothing) {
    EventFileText noTitle;
    noTitle.omit = "program-title";
    // A file without its program title and a file with month 13 are each refused. The first
    // message carries the reader's code text, and the second names the file's path.
    doc.ImportEventFile(WriteEventFile(noTitle));
    EventFileText badDate;
    badDate.startDate = "20041315";
    doc.ImportEventFile(WriteEventFile(badDate, "bad-date.tvpi"));
    EXPECT_TRUE(doc.Items().empty());
    // Nothing was added, so the flag stays clear and the view is never updated.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates, 0);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[0].find("Code = 80004003"), std::string::npos);
    EXPECT_NE(messages.messages[1].find(temp.File("bad-date.tvpi")), std::string::npos);
}

TEST_F(DocumentTest, TheReaderKeepsTheOffsetItWasMadeWith) {
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    doc.m_nEpgTimeOffset = 0; // reaches CancelEvent at once, the reader never
    EventFileText second;
    second.station = "Station 2";
    doc.ImportEventFile(WriteEventFile(second, "second.tvpi"));
    EXPECT_TRUE(doc.Items()[1]->m_dtStart == At(2004, 3, 15, 22, 15));
    EXPECT_EQ(readersMade, 1);
    // The file's 20:15 plus the kept reader's 2 hours gives 22:15. With the document's offset now
    // 0, a cancel for 20:15 looks for 20:15 and misses, while 22:15 hits.
    EXPECT_FALSE(doc.CancelEvent("Station 2", "20040315", "20:15"));
    EXPECT_TRUE(doc.CancelEvent("Station 2", "20040315", "22:15"));
}

TEST_F(DocumentTest, CancelEventRemovesTheImportedEventOnce) {
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    doc.SetModifiedFlag(false);
    const int updates = view.updates;

    // CancelEvent takes guide-time texts: it adds the offset of 2 to 20:15 and finds the stored
    // 22:15.
    EXPECT_TRUE(doc.CancelEvent("Station 1", "20040315", "20:15"));
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.updates, updates + 1);

    doc.SetModifiedFlag(false);
    // A second cancel finds nothing and returns false without touching the flag or the view.
    EXPECT_FALSE(doc.CancelEvent("Station 1", "20040315", "20:15"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates, updates + 1);
}

// With UTC guide times the import and a cancel request convert by the same zone rules, so
// an event after Berlin's autumn switch is found by the texts it was imported with.
TEST_F(DocumentTest, UtcGuideTimesImportAndCancelAcrossTheSwitch) {
    test::ScopedEnvironment environment;
    environment.Set("TZ", "Europe/Berlin");
    doc.m_bEpgTimesUtc = true;
    EventFileText event;
    event.startDate = event.endDate = "20261025";
    event.startTime = "00:30"; // 02:30 summer time
    event.endTime = "01:30";   // 02:30 winter time: an hour later, the same clock reading
    doc.ImportEventFile(WriteEventFile(event));
    ASSERT_EQ(doc.Items().size(), 1u);
    EXPECT_TRUE(doc.Items()[0]->m_dtStart == At(2026, 10, 25, 2, 30));
    // Under the fixed offset of 2 the end's 01:30 would become 03:30. The expected 02:30 shows
    // that the zone's rules are applied instead.
    EXPECT_TRUE(doc.Items()[0]->m_dtEnd == At(2026, 10, 25, 2, 30));
    EXPECT_FALSE(doc.CancelEvent("Station 1", "20261025", "02:30"));
    EXPECT_TRUE(doc.CancelEvent("Station 1", "20261025", "00:30"));
    EXPECT_TRUE(doc.Items().empty());
}

TEST_F(DocumentTest, CancelEventReadsItsTextsByPosition) {
    const struct {
        const char* station;
        const char* date;
        const char* time;
        bool removed;
    } cases[] = {
        {"Station 1", "20040315", "20.15", true},
        {"Station 1", "20040315", "20-15", true},
        {"Station 1", "20040315", "20:15:59", true},
        {"Station 1", "20040315", "2015", false}, // looks for 20:05
        {"station 1", "20040315", "20:15", false},
        {"Station 1", "20041315", "20:15", false}, // no valid date: nothing matches
        {"Station 1", "", "", false},
        {"Station 1 ", "20040315", "20:15", false},
    };
    // Each case starts from one default event stored at 22:15. The separator is not checked, so
    // '.', '-' and trailing seconds all still give 20:15. The station must match exactly,
    // including case and trailing blanks. A bad or empty date matches nothing.
    for (const auto& c : cases) {
        // A case that matches removes the event, so every case reloads a fresh one.
        doc.SetEvents({});
        doc.ImportEventFile(WriteEventFile(EventFileText{}));
        EXPECT_EQ(doc.CancelEvent(c.station, c.date, c.time), c.removed)
            << c.station << "|" << c.date << "|" << c.time;
    }
    doc.SetEvents({});
    EventFileText fivepast;
    fivepast.startTime = "20:05";
    doc.ImportEventFile(WriteEventFile(fivepast));
    // The other half of the '2015' case: an event whose file time is 20:05 is found by that text.
    EXPECT_TRUE(doc.CancelEvent("Station 1", "20040315", "2015"));
}

TEST_F(DocumentTest, CancelEventTakesOnlyTheFirstMatchAndAnyState) {
    // AppendAsLoaded takes both events without a duplicate check, so two events share one station
    // and start, one active and one off.
    for (EventStatus state : {EventStatus::active, EventStatus::off}) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station 1";
        item->m_dtStart = At(2004, 3, 15, 20, 15) + COleDateTimeSpan::FromWholeHours(2);
        item->m_nStatus = state;
        doc.AppendAsLoaded(std::move(item));
    }
    // The 20:15 start plus two hours is what the guide's 20:15 becomes under the offset of 2, so
    // the cancel text matches both events. Only the first one, the active event, is removed, which
    // leaves the off one.
    EXPECT_TRUE(doc.CancelEvent("Station 1", "20040315", "20:15"));
    ASSERT_EQ(doc.Items().size(), 1u);
    EXPECT_EQ(doc.Items()[0]->m_nStatus, EventStatus::off);
}

TEST_F(DocumentTest, AFailingRefreshDoesNotLoseACancellation) {
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    doc.SetModifiedFlag(false);
    // The view throws on its next update. The cancel must have removed the event and set the flag
    // before the refresh, so the exception leaves the change in place.
    view.failWith = "the recorder failed";
    EXPECT_THROW(doc.CancelEvent("Station 1", "20040315", "20:15"), std::runtime_error);
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, OpenReadsWholeFilesAndKeepsEverythingOnFailure) {
    const std::string schedule = temp.File("KoraScheduler.tvpi");
    EXPECT_FALSE(doc.OnOpenDocument(schedule)); // missing: silent
    EXPECT_TRUE(messages.messages.empty());

    TempFolder::WriteFile(schedule, "");
    EXPECT_TRUE(doc.OnOpenDocument(schedule));
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_TRUE(messages.messages.empty());

    std::filesystem::copy_file(std::string(KORA_FIXTURES_DIR) + "/one-event.tvpi", schedule,
                               std::filesystem::copy_options::overwrite_existing);
    // Setting the flag first shows that a successful open clears it and takes the file's path.
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.OnOpenDocument(schedule));
    ASSERT_EQ(doc.Items().size(), 1u);
    EXPECT_EQ(doc.Items()[0]->m_strStation, "Station 1");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), schedule);

    // A damaged file (a second event cut off) changes nothing but shows why.
    const std::string damaged = temp.File("damaged.tvpi");
    std::string bytes = TempFolder::ReadFile(schedule);
    bytes[0] = 2;
    TempFolder::WriteFile(damaged, bytes + "\x01\x80\x03");
    doc.SetModifiedFlag(true);
    // The open refuses the file before replacing anything, so the one loaded event, the set flag
    // and the earlier path all survive. The reader's message is shown with the exclamation icon.
    EXPECT_FALSE(doc.OnOpenDocument(damaged));
    EXPECT_EQ(doc.Items().size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), schedule);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "Unexpected file format.");
    EXPECT_EQ(messages.icons[0], IMessageSink::Icon::exclamation);

    // A one-byte file fails the same way, with the same message.
    TempFolder::WriteFile(damaged, "\x01");
    EXPECT_FALSE(doc.OnOpenDocument(damaged));
    EXPECT_EQ(messages.messages.back(), "Unexpected file format.");
}

TEST_F(DocumentTest, NewDocumentLivesInTheDataFolder) {
    test::ScopedEnvironment env;
    env.Set("XDG_DATA_HOME", temp.path());
    doc.SetModifiedFlag(true);
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetPathName(), temp.path() + "/KoraScheduler.tvpi");
    EXPECT_FALSE(doc.IsModified());

    // A trailing slash on the variable is stripped, so the path has no double slash.
    env.Set("XDG_DATA_HOME", temp.path() + "/");
    doc.OnNewDocument();
    EXPECT_EQ(doc.GetPathName(), temp.path() + "/KoraScheduler.tvpi");
}

TEST_F(DocumentTest, SaveModifiedWritesOnlyWhenModified) {
    const std::string schedule = temp.File("data/KoraScheduler.tvpi");
    doc.SetPathName(schedule);
    // The document is unmodified, so SaveModified succeeds without writing and the file does not
    // appear.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(std::filesystem::exists(schedule));

    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
    const ScheduleLoadResult saved = storage.Load(schedule);
    ASSERT_EQ(saved.outcome, ScheduleLoadResult::loaded);
    ASSERT_EQ(saved.items.size(), 1u);
    // The start is compared as raw 64-bit patterns, so the value must read back bit for bit and no
    // rounding can pass.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(saved.items[0]->m_dtStart.m_dt),
              std::bit_cast<std::uint64_t>(doc.Items()[0]->m_dtStart.m_dt));
}

TEST_F(DocumentTest, AFailedSaveKeepsTheScheduleModified) {
    TempFolder::WriteFile(temp.File("plain"), "not a folder");
    // The parent is a plain file, so the save cannot create the schedule there. The failure must
    // keep the flag and the events, name the full path in its one message, and leave the plain
    // file unchanged.
    doc.SetPathName(temp.File("plain") + "/KoraScheduler.tvpi");
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Items().size(), 1u);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find(temp.File("plain") + "/KoraScheduler.tvpi"),
              std::string::npos)
        << messages.messages[0];
    EXPECT_EQ(TempFolder::ReadFile(temp.File("plain")), "not a folder");
}

// Every change goes through the document, gets a revision of its own and says what it
// was; a change that finds no event changes nothing, the revision included.
TEST_F(DocumentTest, EveryChangeIsCountedAndSaysWhatItWas) {
    using Kind = ScheduleChange::Kind;
    doc.ImportEventFile(WriteEventFile(EventFileText{}));
    const CItem* first = doc.Items()[0];
    std::uint64_t last = doc.Revision();
    EXPECT_EQ(doc.LastChange().kind, Kind::added);
    EXPECT_EQ(doc.LastChange().event, first);

    // moved differs only in its end, so replacing with it is an edit that keeps the event's
    // identity.
    CItem moved = *first;
    moved.m_dtEnd = At(2004, 3, 15, 23, 30);
    // gone is never in the document, so every change aimed at it must find nothing.
    const CItem gone;
    const struct {
        const char* what;
        std::function<bool()> change;
        Kind kind;
        const CItem* event;
    } steps[] = {
        {"a state", [&] { return doc.SetStatus(first, EventStatus::off); }, Kind::states, first},
        {"the dialog's copy", [&] { return doc.ReplaceEvent(first, moved); }, Kind::edited, first},
        {"a state of an event not there", [&] { return doc.SetStatus(&gone, EventStatus::on); },
         Kind::edited, first},
        {"a copy for an event not there", [&] { return doc.ReplaceEvent(&gone, moved); },
         Kind::edited, first},
        {"a removal", [&] { return doc.RemoveEvent(first); }, Kind::removed, nullptr},
        {"a second removal", [&] { return doc.RemoveEvent(first); }, Kind::removed, nullptr},
        {"a load",
         [&] {
             doc.SetEvents({});
             return true;
         },
         Kind::loaded, nullptr},
    };
    // A change that reports success must raise the revision. A change that finds nothing must
    // leave the revision and the last change as they were, which is why those steps repeat the
    // previous step's kind and event. The revision never goes down.
    for (const auto& step : steps) {
        const bool done = step.change();
        EXPECT_EQ(doc.Revision() > last, done) << step.what;
        EXPECT_GE(doc.Revision(), last) << step.what;
        EXPECT_EQ(doc.LastChange().kind, step.kind) << step.what;
        EXPECT_EQ(doc.LastChange().event, step.event) << step.what;
        last = doc.Revision();
    }
    EXPECT_EQ(doc.Items().size(), 0u);

    // Revisions are not shared with another document, so a value kept for one is never
    // taken for the other's.
    ScheduleFile otherStorage;
    CKoraSchedulerDoc other(messages, otherStorage, nullptr);
    other.SetEvents({});
    EXPECT_NE(other.Revision(), doc.Revision());
}

// Whoever keeps values per event can follow state moves by position instead of looking
// at every event, for exactly as long as nothing but states changed.
TEST_F(DocumentTest, StateMovesAreOnRecordUntilAnotherKindOfChange) {
    CItemArray items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(std::make_unique<CItem>());
    }
    doc.SetEvents(std::move(items));
    const std::uint64_t loaded = doc.Revision();
    // Turns StateMovesSince into a list of positions in the order given, so each check is a single
    // comparison.
    const auto positionsSince = [this](std::uint64_t revision) {
        std::span<const StateMove> moves;
        std::vector<std::size_t> positions;
        if (!doc.StateMovesSince(revision, moves)) {
            positions.push_back(99); // stands for "not on record"
        }
        for (const StateMove& move : moves) {
            positions.push_back(move.position);
        }
        return positions;
    };
    EXPECT_EQ(positionsSince(loaded), std::vector<std::size_t>{});
    doc.SetStatusAt(2, EventStatus::active);
    const std::uint64_t afterFirst = doc.Revision();
    ASSERT_TRUE(doc.SetStatus(doc.Items()[0], EventStatus::off));
    // From the load's revision both moves show, position 2 then 0. From the revision after the
    // first move only 0 shows, and from the current revision nothing does.
    EXPECT_EQ(positionsSince(loaded), (std::vector<std::size_t>{2, 0}));
    EXPECT_EQ(positionsSince(afterFirst), (std::vector<std::size_t>{0}));
    EXPECT_EQ(positionsSince(doc.Revision()), std::vector<std::size_t>{});
    // Revision 0 comes before the record starts, and a revision past the current one was never
    // issued, so neither is on record.
    EXPECT_EQ(positionsSince(0), std::vector<std::size_t>{99});
    EXPECT_EQ(positionsSince(doc.Revision() + 1), std::vector<std::size_t>{99});

    // A removal shifts positions: nothing from before it is on record any more.
    const std::uint64_t beforeRemoval = doc.Revision();
    ASSERT_TRUE(doc.RemoveEvent(doc.Items()[1]));
    EXPECT_EQ(positionsSince(beforeRemoval), std::vector<std::size_t>{99});
    EXPECT_EQ(positionsSince(loaded), std::vector<std::size_t>{99});
    const std::uint64_t afterRemoval = doc.Revision();
    doc.SetStatusAt(1, EventStatus::expired);
    // After the removal the record starts afresh, and the move at position 1 is listed.
    EXPECT_EQ(positionsSince(afterRemoval), std::vector<std::size_t>{1});

    // The record is bounded: after very many moves the oldest revisions are not on it.
    const std::uint64_t longAgo = doc.Revision();
    // 5000 alternating moves at position 0 push the older entries out, while the newest move still
    // shows.
    for (int i = 0; i < 5000; ++i) {
        doc.SetStatusAt(0, i % 2 == 0 ? EventStatus::on : EventStatus::off);
    }
    EXPECT_EQ(positionsSince(longAgo), std::vector<std::size_t>{99});
    const std::uint64_t recent = doc.Revision();
    doc.SetStatusAt(1, EventStatus::on);
    EXPECT_EQ(positionsSince(recent), std::vector<std::size_t>{1});
}

} // namespace
} // namespace kora

namespace kora {
namespace {

// The identity index against the rule it stands for: after every kind of change, the
// event FindEvent gives is the first in the list that IsSameEvent matches, for starts
// that are equal (+0 and -0), null, invalid or not a number, and for duplicates that only
// a schedule file can bring.
TEST_F(DocumentTest, FindingAnEventAgreesWithTheIdentityRuleAfterEveryChange) {
    // Builds an 'on' event ending 0.1 day after its start, so only station and start vary between
    // events.
    const auto event = [](const std::string& station, COleDateTime start) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = station;
        item->m_dtStart = start;
        item->m_dtEnd = COleDateTime(start.m_dt + 0.1, COleDateTime::valid);
        item->m_nStatus = EventStatus::on;
        return item;
    };
    // The starts are two distinct valid times, zero and negative zero, two nulls with different
    // values, an invalid status, and a NaN value.
    const COleDateTime starts[] = {COleDateTime(46000.5, COleDateTime::valid),
                                   COleDateTime(46000.75, COleDateTime::valid),
                                   COleDateTime(0.0, COleDateTime::valid),
                                   COleDateTime(-0.0, COleDateTime::valid),
                                   COleDateTime(46000.5, COleDateTime::null),
                                   COleDateTime(1.0, COleDateTime::null),
                                   COleDateTime(46000.5, COleDateTime::invalid),
                                   COleDateTime(std::nan(""), COleDateTime::valid)};
    // The stations differ by case and by a suffix, so matching must be exact.
    const std::string stations[] = {"ZDF", "zdf", "ZDF HD"};
    // The reference answer is a linear scan for the first IsSameEvent match. FindEvent must return
    // that exact pointer for every station and start, including null when nothing matches.
    const auto agrees = [this, &starts, &stations] {
        for (const std::string& station : stations) {
            for (const COleDateTime& start : starts) {
                const CItem* expected = nullptr;
                for (const CItem* item : doc.Items()) {
                    if (CKoraSchedulerDoc::IsSameEvent(*item, station, start)) {
                        expected = item;
                        break;
                    }
                }
                if (doc.FindEvent(station, start) != expected) {
                    ADD_FAILURE() << station << " at " << start.m_dt << " status "
                                  << start.GetStatus();
                    return false;
                }
            }
        }
        return true;
    };

    // Loaded with duplicates, as a schedule file may hold them.
    CItemArray loaded;
    // Each start is loaded twice under the same station, so both the scan and the index face
    // duplicates.
    for (const COleDateTime& start : starts) {
        loaded.push_back(event("ZDF", start));
        loaded.push_back(event("ZDF", start));
    }
    doc.SetEvents(std::move(loaded));
    ASSERT_TRUE(agrees());
    // Removing the first of two leaves the second to be found.
    ASSERT_TRUE(doc.CancelEventAt("ZDF", starts[0]));
    ASSERT_TRUE(agrees());
    // -0 and +0 compare equal, so cancelling at -0 removes the first zero-start event, which has
    // +0.
    EXPECT_TRUE(doc.CancelEventAt("ZDF", starts[3])) << "-0 finds +0";
    ASSERT_TRUE(agrees());
    EXPECT_FALSE(doc.CancelEventAt("ZDF", starts[6])) << "an invalid start is never the same";
    EXPECT_FALSE(doc.CancelEventAt("ZDF", starts[7])) << "nor is one that is not a number";
    // Added, appended as loaded, edited to another identity, removed by pointer.
    EXPECT_TRUE(doc.AddEvent(event("zdf", starts[1])));
    EXPECT_FALSE(doc.AddEvent(event("ZDF", starts[5]))) << "every null start is the same";
    doc.AppendAsLoaded(event("ZDF HD", starts[2]));
    ASSERT_TRUE(agrees());
    const CItem* edited = doc.FindEvent("zdf", starts[1]);
    ASSERT_NE(edited, nullptr);
    CItem values = *edited;
    values.m_strStation = "ZDF HD";
    values.m_dtStart = starts[0];
    // ReplaceEvent moves the event to another station and start. The index must then find it under
    // the new pair and not under the old one.
    ASSERT_TRUE(doc.ReplaceEvent(edited, values));
    ASSERT_TRUE(agrees());
    EXPECT_EQ(doc.FindEvent("ZDF HD", starts[0]), edited);
    EXPECT_EQ(doc.FindEvent("zdf", starts[1]), nullptr);
    ASSERT_TRUE(doc.RemoveEvent(edited));
    ASSERT_TRUE(agrees());
    // New keeps the events (as the window's New does), and so does the index.
    doc.OnNewDocument();
    EXPECT_TRUE(agrees());
}

} // namespace
} // namespace kora

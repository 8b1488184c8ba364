// The engine's rules that need no bus: what a cancel request that waits behind the
// recorder answers, and in which order waiting changes are carried out.
#include "core/CKoraSchedulerDoc.h"
#include "core/EpgTimeText.h"
#include "shell/engine/PendingChanges.h"
#include "store/ScheduleFile.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/RecordingView.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

class PendingChangesTest : public ::testing::Test {
protected:
    PendingChangesTest() : doc(messages, storage, nullptr) {
        doc.m_nEpgTimeOffset = 2;
        doc.AddView(&view);
    }

    // An event as an import of (station, date, time) would have made it.
    std::unique_ptr<CItem> Event(const std::string& station, const std::string& time) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = station;
        item->m_dtStart = doc.CancelStart("20040606", time);
        item->m_dtEnd = item->m_dtStart + COleDateTimeSpan(0.01);
        item->m_nStatus = EventStatus::on;
        return item;
    }

    std::vector<std::string> Stations() const {
        std::vector<std::string> stations;
        for (const auto& item : doc.Items()) {
            stations.push_back(item->m_strStation);
        }
        return stations;
    }

    test::RecordingMessageSink messages;
    ScheduleFile storage;
    CKoraSchedulerDoc doc;
    test::RecordingView view;
    PendingChanges pending;
};

TEST_F(PendingChangesTest, CancelAnswersWhatItsRemovalWillDo) {
    doc.AppendAsLoaded(Event("A", "20:15"));
    doc.AppendAsLoaded(Event("B", "20:15"));

    EXPECT_TRUE(pending.Cancel(doc, "A", "20040606", "20:15"));
    EXPECT_FALSE(pending.Cancel(doc, "A", "20040606", "20:15")) << "the first takes it";
    EXPECT_FALSE(pending.Cancel(doc, "a", "20040606", "20:15")) << "letter case counts";
    pending.Add(Event("C", "21:00"));
    EXPECT_TRUE(pending.Cancel(doc, "C", "20040606", "21:00")) << "a queued import counts";
    pending.Add(Event("B", "20:15")); // a duplicate by then: dropped, so nothing for a cancel
    EXPECT_TRUE(pending.Cancel(doc, "B", "20040606", "20:15"));
    EXPECT_FALSE(pending.Cancel(doc, "B", "20040606", "20:15"));
    EXPECT_EQ(doc.Items().size(), 2u) << "nothing happens before ApplyTo";
    EXPECT_EQ(view.updates, 0);

    pending.ApplyTo(doc);
    EXPECT_TRUE(doc.Items().empty());
    EXPECT_TRUE(pending.Empty());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PendingChangesTest, ARemovalByTheListedStartFindsExactlyThatEvent) {
    doc.AppendAsLoaded(Event("A", "20:15"));
    const COleDateTime start = doc.Items()[0]->m_dtStart;
    const COleDateTime aSecondLater = start + COleDateTimeSpan(1.0 / 86400);
    EXPECT_FALSE(pending.CancelAt(doc, "A", aSecondLater));
    EXPECT_FALSE(pending.CancelAt(doc, "A", COleDateTime(start.m_dt, COleDateTime::invalid)));
    EXPECT_TRUE(pending.CancelAt(doc, "A", start));
    EXPECT_FALSE(pending.CancelAt(doc, "A", start)) << "the first takes it";
    // The EPG offset moving meanwhile changes nothing: the start is the event's own.
    doc.m_nEpgTimeOffset = 5;
    pending.ApplyTo(doc);
    EXPECT_TRUE(doc.Items().empty());
}

TEST_F(PendingChangesTest, ChangesAreCarriedOutInTheirOrder) {
    doc.AppendAsLoaded(Event("A", "20:15"));
    pending.Other([](CKoraSchedulerDoc& d) {
        CItem renamed = *d.Items()[0];
        renamed.m_strStation = "A2";
        d.ReplaceEvent(d.Items()[0], renamed);
    });
    pending.Add(Event("A", "20:15")); // no longer a duplicate once A is renamed
    EXPECT_TRUE(pending.Cancel(doc, "A", "20040606", "20:15"));
    pending.Add(Event("D", "22:00"));
    pending.ApplyTo(doc);
    EXPECT_EQ(Stations(), (std::vector<std::string>{"A2", "D"}));
}

} // namespace
} // namespace kora

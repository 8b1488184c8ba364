/*
 * Watches the schedule document as one of its views and keeps the list of overlapping event pairs
 * up to date. Each OnUpdate reads the current padding, asks ConflictFinder for index pairs into
 * the document's items, and stores them as item pointers. It emits newConflict only for pairs
 * whose identity key was absent at the previous update. The constructor runs a first pass and
 * counts its pairs as already told, so conflicts present at start are not announced. Json and
 * OthersOf read the pairs and the padding of the last pass.
 */
#include "shell/reliability/ConflictWatch.h"

#include "core/CKoraSchedulerDoc.h"
#include "core/JsonText.h"
#include "shell/reliability/EventWords.h"

#include <algorithm>

namespace kora {
namespace {

// Where two conflicting events overlap: from the later start to the earlier end, as the
// clock sees them (padded).
std::pair<COleDateTime, COleDateTime> Overlap(const CItem& first, const CItem& second,
                                              const Padding& padding) {
    const COleDateTime firstStart = padding.Start(first.m_dtStart);
    const COleDateTime secondStart = padding.Start(second.m_dtStart);
    const COleDateTime firstEnd = padding.End(first.m_dtEnd);
    const COleDateTime secondEnd = padding.End(second.m_dtEnd);
    // The later padded start and the earlier padded end. With no padding, 20:00-21:00 and
    // 20:30-21:30 give 20:30 to 21:00.
    return {firstStart > secondStart ? firstStart : secondStart,
            firstEnd < secondEnd ? firstEnd : secondEnd};
}

} // namespace

ConflictWatch::ConflictWatch(CKoraSchedulerDoc& doc, std::function<Padding()> padding,
                             QObject* parent)
    : QObject(parent), m_doc(doc), m_padding(std::move(padding)) {
    // Registered before the first pass so that every later change of the schedule reaches
    // OnUpdate; the destructor unregisters.
    m_doc.AddView(this);
    // What the schedule holds at start is not news.
    OnUpdate();
    // Marks each pair found at start as told, so a later update announces only pairs that appear
    // after construction.
    m_told.clear();
    for (const auto& [first, second] : m_conflicts) {
        m_told.insert(EventWords::Identity(*first, true) + '\t' +
                      EventWords::Identity(*second, true));
    }
}

ConflictWatch::~ConflictWatch() {
    m_doc.RemoveView(this);
}

void ConflictWatch::OnUpdate() {
    // The padding is read again at each look, because it can change between looks; without a
    // function it is a default Padding.
    m_lastPadding = m_padding ? m_padding() : Padding{};
    const std::vector<ConflictFinder::Conflict> found =
        ConflictFinder::Find(m_doc.Items(), m_lastPadding);
    m_conflicts.clear();
    std::set<std::string> now;
    for (const auto& [a, b] : found) {
        const CItem* first = m_doc.Items()[a];
        const CItem* second = m_doc.Items()[b];
        m_conflicts.emplace_back(first, second);
        // The key holds the station, start and end of both events, so moving either event's times
        // makes an existing overlap count as new and be told again.
        const std::string key =
            EventWords::Identity(*first, true) + '\t' + EventWords::Identity(*second, true);
        now.insert(key);
        if (m_told.count(key) == 0) {
            const auto [from, until] = Overlap(*first, *second, m_lastPadding);
            emit newConflict(
                tr("Overlapping recordings"),
                tr("%1 overlaps %2 from %3 to %4. The recorder records one station at a time.")
                    .arg(QString::fromStdString(EventWords::Describe(*first)),
                         QString::fromStdString(EventWords::Describe(*second)),
                         QString::fromStdString(EventWords::Clock(from)),
                         QString::fromStdString(EventWords::Clock(until))),
                first);
        }
    }
    // Pairs that no longer overlap are forgotten, so a conflict that goes away and comes back is
    // told again.
    m_told = std::move(now);
}

void ConflictWatch::OnEventRemoving(const CItem& item) {
    // Never a pair with a deleted event, not even until the refresh that follows.
    m_conflicts.erase(std::remove_if(m_conflicts.begin(), m_conflicts.end(),
                                     [&item](const auto& pair) {
                                         // Matched by address; a pair left with a removed item
                                         // would keep a pointer to it until the next OnUpdate.
                                         return pair.first == &item || pair.second == &item;
                                     }),
                      m_conflicts.end());
}

// A linear scan that returns one partner per pair, so an item in no pair gives an empty list.
std::vector<const CItem*> ConflictWatch::OthersOf(const CItem* item) const {
    std::vector<const CItem*> others;
    for (const auto& [first, second] : m_conflicts) {
        if (first == item) {
            others.push_back(second);
        } else if (second == item) {
            others.push_back(first);
        }
    }
    return others;
}

std::string ConflictWatch::Json() const {
    const auto event = [](const CItem& item) {
        return "{\"station\":" + JsonText::Quote(item.m_strStation) +
               ",\"title\":" + JsonText::Quote(item.m_strTitle) +
               ",\"start\":" + JsonText::Quote(EventWords::Stamp(item.m_dtStart)) +
               ",\"end\":" + JsonText::Quote(EventWords::Stamp(item.m_dtEnd)) + "}";
    };
    std::string json = "{\"conflicts\":[";
    // Empty before the first pair and a comma after it. With no conflicts the result is
    // {"conflicts":[]}.
    const char* separator = "";
    for (const auto& [first, second] : m_conflicts) {
        json += separator;
        // Uses the padding of the pass that found the pairs, not the current one, so the overlap
        // matches the list.
        const auto [from, until] = Overlap(*first, *second, m_lastPadding);
        json += "{\"first\":" + event(*first) + ",\"second\":" + event(*second) +
                ",\"from\":" + JsonText::Quote(EventWords::Stamp(from)) +
                ",\"until\":" + JsonText::Quote(EventWords::Stamp(until)) + "}";
        separator = ",";
    }
    return json + "]}";
}

} // namespace kora

// Finding overlapping events: the sweep alone, and what the scheduler does after an import
// (the sweep and the comparison with the conflicts told before), over schedules of 1,000
// to 100,000 events: a single recorder's back-to-back evenings with one event in a hundred
// overlapping its neighbour, and a third of the schedule expired.
#include "bench/NullServices.h"
#include "core/CKoraSchedulerDoc.h"
#include "core/ConflictFinder.h"
#include "shell/reliability/ConflictWatch.h"

#include <benchmark/benchmark.h>

namespace {

using kora::bench::NullSink;
using kora::bench::NullStorage;

void Fill(kora::CItemArray& items, std::int64_t count) {
    kora::COleDateTime base;
    base.SetDateTime(2026, 12, 16, 18, 0, 0);
    for (std::int64_t i = 0; i < count; ++i) {
        auto item = std::make_unique<kora::CItem>();
        item->m_strStation = "Station " + std::to_string(i % 40);
        item->m_strTitle = "A programme title of typical length";
        const double start = base.m_dt + static_cast<double>(i) * (30.0 / 1440);
        const double length = (i % 100 == 0 ? 45.0 : 30.0) / 1440; // one in 100 overlaps
        item->m_dtStart = kora::COleDateTime(start, kora::COleDateTime::valid);
        item->m_dtEnd = kora::COleDateTime(start + length, kora::COleDateTime::valid);
        item->m_nStatus = i % 3 == 0 ? kora::EventStatus::expired : kora::EventStatus::on;
        items.push_back(std::move(item));
    }
    // Stored in no particular order, as imports and changes leave them.
    for (std::size_t i = 0; i < items.size(); i += 7) {
        std::swap(items[i], items[items.size() - 1 - i]);
    }
}

void FindConflicts(benchmark::State& state) {
    kora::CItemArray items;
    Fill(items, state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        found = kora::ConflictFinder::Find(items).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["conflicts"] = static_cast<double>(found);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(FindConflicts)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// After an import the document updates its views; the watch finds the conflicts and tells
// of the new ones.
void WatchAfterImport(benchmark::State& state) {
    NullSink messages;
    NullStorage storage;
    kora::CKoraSchedulerDoc doc(messages, storage, [] { return nullptr; });
    kora::CItemArray items;
    Fill(items, state.range(0));
    doc.SetEvents(std::move(items));
    kora::ConflictWatch watch(doc);
    int told = 0;
    QObject::connect(&watch, &kora::ConflictWatch::newConflict, [&told] { ++told; });
    for (auto _ : state) {
        watch.OnUpdate();
    }
    state.counters["conflicts"] = static_cast<double>(watch.Conflicts().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WatchAfterImport)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

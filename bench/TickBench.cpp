// One scheduler tick over 10,000 events of which none changes state, with the heap
// allocations it makes counted: as every second sees it (the moments kept), and after a
// change of the schedule (one whole pass).
#include "bench/HeapCounter.h"
#include "bench/NullServices.h"
#include "core/CKoraSchedulerDoc.h"
#include "core/IChime.h"
#include "core/SchedulerTick.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using kora::bench::NullSink;
using kora::bench::NullStorage;
using kora::bench::SilentChime;

// 6 June 2004 20:30:15 UTC, not in a minute 0.
constexpr std::int64_t kNow = 1086553815;

void FillSchedule(kora::CKoraSchedulerDoc& doc) {
    const double now = kora::COleDateTime::FromEpochSeconds(kNow).m_dt;
    for (int i = 0; i < 10000; ++i) {
        auto item = std::make_unique<kora::CItem>();
        item->m_strStation = "Station " + std::to_string(i % 40);
        item->m_strTitle = "A programme title of typical length";
        const double hours = (i % 97) / 24.0;
        switch (i % 5) {
        case 0: // recording now
            item->m_nStatus = kora::EventStatus::active;
            item->m_dtStart = kora::COleDateTime(now - hours - 0.01, kora::COleDateTime::valid);
            item->m_dtEnd = kora::COleDateTime(now + hours + 0.01, kora::COleDateTime::valid);
            break;
        case 1:
        case 2: // over
            item->m_nStatus = kora::EventStatus::expired;
            item->m_dtStart = kora::COleDateTime(now - hours - 0.1, kora::COleDateTime::valid);
            item->m_dtEnd = kora::COleDateTime(now - hours - 0.05, kora::COleDateTime::valid);
            break;
        default: // still to come
            item->m_nStatus = kora::EventStatus::on;
            item->m_dtStart = kora::COleDateTime(now + hours + 0.01, kora::COleDateTime::valid);
            item->m_dtEnd = kora::COleDateTime(now + hours + 0.05, kora::COleDateTime::valid);
            break;
        }
        doc.AppendAsLoaded(std::move(item));
    }
}

// Ticks at the same second over and over; with `changeFirst` the schedule changes before
// each (an expired event set expired again), so that no moment is kept and the tick makes
// one whole pass, which also finds the next moments.
void TickOver(benchmark::State& state, bool changeFirst) {
    setenv("TZ", "UTC0", 1);
    tzset();
    NullSink sink;
    NullStorage storage;
    kora::CKoraSchedulerDoc doc(sink, storage, nullptr);
    FillSchedule(doc);
    SilentChime chime;
    kora::SchedulerTick tick(chime);
    tick.OnTimer(1, doc, kora::COleDateTime::FromEpochSeconds(kNow)); // warm the time zone
    std::size_t allocations = 0;
    std::size_t changes = 0;
    for (auto _ : state) {
        if (changeFirst) {
            doc.SetStatusAt(1, kora::EventStatus::expired);
        }
        kora::bench::HeapCounter::Start();
        // The current time is taken in every tick, so it is part of the cost.
        const bool changed = tick.OnTimer(1, doc, kora::COleDateTime::FromEpochSeconds(kNow));
        allocations += kora::bench::HeapCounter::Stop();
        changes += changed ? 1 : 0;
    }
    if (changes != 0) {
        state.SkipWithError("a state changed");
    }
    state.counters["events"] = static_cast<double>(doc.Items().size());
    state.counters["allocations_per_tick"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_TickWithoutChanges(benchmark::State& state) {
    TickOver(state, false);
}
BENCHMARK(BM_TickWithoutChanges)->Unit(benchmark::kMicrosecond);

void BM_TickPassAfterAChange(benchmark::State& state) {
    TickOver(state, true);
}
BENCHMARK(BM_TickPassAfterAChange)->Unit(benchmark::kMicrosecond);

// The baseline: the same start and end values and states in one flat array, with the
// same rules as plain double comparisons. The tick's cost over this is what the event
// objects, their statuses and the time checks add.
void BM_BareLoopSameTimes(benchmark::State& state) {
    setenv("TZ", "UTC0", 1);
    tzset();
    NullSink sink;
    NullStorage storage;
    kora::CKoraSchedulerDoc doc(sink, storage, nullptr);
    FillSchedule(doc);
    struct Times {
        double start;
        double end;
        kora::EventStatus status;
    };
    std::vector<Times> times;
    for (const auto& item : doc.Items()) {
        times.push_back({item->m_dtStart.m_dt, item->m_dtEnd.m_dt, item->m_nStatus});
    }
    std::size_t changes = 0;
    for (auto _ : state) {
        const double now = kora::COleDateTime::FromEpochSeconds(kNow).m_dt;
        bool changed = false;
        for (auto& t : times) {
            if (t.status == kora::EventStatus::expired) {
                continue;
            }
            if (t.end < now) {
                t.status = t.status == kora::EventStatus::active ? kora::EventStatus::off
                                                                 : kora::EventStatus::expired;
                changed = true;
            }
            if (t.status == kora::EventStatus::on && t.start < now && now < t.end) {
                t.status = kora::EventStatus::active;
                changed = true;
            }
        }
        benchmark::DoNotOptimize(changed);
        changes += changed ? 1 : 0;
    }
    if (changes != 0) {
        state.SkipWithError("a state changed");
    }
}
BENCHMARK(BM_BareLoopSameTimes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

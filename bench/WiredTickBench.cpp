// The scheduler's whole per-second path as the program wires it: the engine's tick (the
// one-second timer's slot), the state rules, the missed-event check, and the awake guard
// that every tick feeds, with the conflict watch as a view of the schedule. 10,000 events
// with an in-memory recorder and a clock the benchmark moves one second per tick.
//   BM_WiredSecondNothingDue   nothing falls due: the cost every ordinary second pays
//   BM_WiredSecondOneChange    one event's state moves in every second (and the refresh)
//   BM_BareLoopPairs           the baseline: one pass over 10,000 pairs of doubles
// Heap allocations per tick are counted for the first two.
#include "bench/HeapCounter.h"
#include "bench/NullServices.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/AwakeGuard.h"
#include "shell/reliability/ConflictWatch.h"
#include "shell/reliability/PowerGuard.h"
#include "store/CSfxRecordingOptions.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRecorderBus.h"
#include "tests/support/MemoryProfile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>

namespace {

using kora::bench::NullSink;
using kora::bench::NullStorage;
using kora::bench::SilentChime;

// 6 June 2004 20:30:15 UTC, not in a minute 0.
constexpr std::int64_t kNow = 1086553815;
constexpr int kEvents = 10000;
constexpr int kTicks = 20000; // 5.5 hours of seconds, all before anything is due

kora::COleDateTime Local(std::int64_t seconds) {
    return kora::COleDateTime::FromEpochSeconds(seconds);
}

// 10,000 events, none due within the run: half over, half to come from a day on. The
// first `changing` are switched off by hand, last a second each and end one a second from
// kNow - 1 on, so that every tick from kNow on moves exactly one of them to expired.
kora::CItemArray Schedule(int changing) {
    kora::CItemArray items;
    for (int i = 0; i < kEvents; ++i) {
        auto item = std::make_unique<kora::CItem>();
        item->m_strStation = "Station " + std::to_string(i % 40);
        item->m_strTitle = "A programme title of typical length";
        // One after the other, an hour apart: a real schedule has few overlaps.
        const std::int64_t offset = 3600 * std::int64_t{i / 2};
        if (i < changing) {
            item->m_nStatus = kora::EventStatus::off;
            item->m_dtStart = Local(kNow - 2 + i);
            item->m_dtEnd = Local(kNow - 1 + i);
        } else if (i % 2 == 0) {
            item->m_nStatus = kora::EventStatus::expired;
            item->m_dtStart = Local(kNow - 86400 - offset);
            item->m_dtEnd = Local(kNow - 86400 - offset + 2700);
        } else {
            item->m_nStatus = kora::EventStatus::on;
            item->m_dtStart = Local(kNow + 86400 + offset);
            item->m_dtEnd = Local(kNow + 86400 + offset + 2700);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The engine with the guards that the running scheduler attaches to it.
struct Wired {
    explicit Wired(int changing)
        : engine({sink, clock, chime, storage, profile, nullptr, recorder, nullptr}),
          power(QDBusConnection(QStringLiteral("none"))),
          awake(engine.Document(), engine.RecordingOptions(), power, std::string()),
          conflicts(engine.Document(), [this] { return engine.TimePadding(); }) {
        clock.now = (kNow - 1) * 1000;
        engine.Document().SetEvents(Schedule(changing));
        QObject::connect(&engine, &kora::ScheduleEngine::ticked, &awake,
                         [this](qint64 now) { awake.Update(now); });
        engine.FirstUpdate({});
        while (engine.IsRecorderBusy()) {
            QCoreApplication::processEvents();
        }
        engine.Tick(); // the first look at the schedule
    }

    NullSink sink;
    kora::test::FakeClock clock;
    SilentChime chime;
    NullStorage storage;
    kora::test::MemoryProfile profile;
    kora::test::FakeRecorderBus recorder;
    kora::ScheduleEngine engine;
    kora::PowerGuard power;
    kora::AwakeGuard awake;
    kora::ConflictWatch conflicts;
};

void BM_WiredSecondNothingDue(benchmark::State& state) {
    Wired wired(0);
    std::size_t allocations = 0;
    const std::uint64_t before = wired.engine.Document().Revision();
    for (auto _ : state) {
        wired.clock.now += 1000;
        kora::bench::HeapCounter::Start();
        wired.engine.Tick();
        allocations += kora::bench::HeapCounter::Stop();
    }
    if (wired.engine.Document().Revision() != before) {
        state.SkipWithError("a state changed");
    }
    if (wired.awake.DueReason()) {
        state.SkipWithError("something fell due");
    }
    state.counters["allocations_per_tick"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WiredSecondNothingDue)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

// Notes the moment the views' refresh reaches it: one stands before every view and one
// after them, so that the refresh inside a tick is timed on its own.
class Stopwatch : public kora::IScheduleView {
public:
    void OnUpdate() override { at = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point at;
};

// The time is that of the whole tick, the refresh that its move asks for included; the
// refresh itself (every view of the schedule: the engine's recorder pass and save, the
// conflict watch) is the counter refresh_us, so that the tick's own share, with the awake
// guard's new look after the move, is the difference.
void BM_WiredSecondOneChange(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Wired wired(2000);
    kora::CKoraSchedulerDoc& doc = wired.engine.Document();
    Stopwatch before;
    Stopwatch after;
    doc.RemoveView(&wired.engine);
    doc.RemoveView(&wired.conflicts);
    for (kora::IScheduleView* view : std::initializer_list<kora::IScheduleView*>{
             &before, &wired.engine, &wired.conflicts, &after}) {
        doc.AddView(view);
    }
    double refresh = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        wired.clock.now += 1000;
        const std::uint64_t revision = doc.Revision();
        kora::bench::HeapCounter::Start();
        const auto start = Clock::now();
        wired.engine.Tick();
        const auto end = Clock::now();
        allocations += kora::bench::HeapCounter::Stop();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (doc.Revision() == revision) {
            state.SkipWithError("nothing changed");
            break;
        }
        refresh += std::chrono::duration<double>(after.at - before.at).count();
    }
    const auto perTick = [&state](double total) {
        return total / static_cast<double>(state.iterations());
    };
    state.counters["refresh_us"] = perTick(refresh) * 1e6;
    state.counters["allocations_per_tick"] = perTick(static_cast<double>(allocations));
}
BENCHMARK(BM_WiredSecondOneChange)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BareLoopPairs(benchmark::State& state) {
    std::vector<std::pair<double, double>> pairs;
    for (const auto& item : Schedule(0)) {
        pairs.emplace_back(item->m_dtStart.m_dt, item->m_dtEnd.m_dt);
    }
    double now = Local(kNow).m_dt;
    for (auto _ : state) {
        now += 1.0 / 86400.0;
        benchmark::DoNotOptimize(now);
        int due = 0;
        for (const auto& [start, end] : pairs) {
            due += (end < now) + (start < now && now < end);
        }
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_BareLoopPairs)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("TZ", "UTC0", 1);
    tzset();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

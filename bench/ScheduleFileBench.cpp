// Reading and writing a schedule of 100,000 events in memory, beside a plain memcpy of
// the same number of bytes.
#include "store/ScheduleReader.h"
#include "store/ScheduleWriter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

constexpr std::size_t kEvents = 100000;

std::string Text(std::mt19937& random, std::size_t minLength, std::size_t maxLength) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text(minLength + random() % (maxLength - minLength + 1), ' ');
    for (char& c : text) {
        c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return text;
}

const kora::CItemArray& Schedule() {
    static const kora::CItemArray items = [] {
        std::mt19937 random(42);
        kora::CItemArray list;
        list.reserve(kEvents);
        for (std::size_t i = 0; i < kEvents; ++i) {
            auto item = std::make_unique<kora::CItem>();
            item->m_strStation = Text(random, 6, 16);      // "Das Erste HD"
            item->m_strTitle = Text(random, 10, 48);       // a programme title
            item->m_strDescription = Text(random, 0, 200); // a guide's short text
            item->m_dtStart = kora::COleDateTime(38144.84375 + static_cast<double>(i) / 24,
                                                 kora::COleDateTime::valid);
            item->m_dtEnd =
                kora::COleDateTime(item->m_dtStart.m_dt + 0.03125, kora::COleDateTime::valid);
            item->m_nTransportStreamId = 1101;
            item->m_nServiceId = static_cast<std::int32_t>(28106 + i % 50);
            item->m_nStatus = kora::EventStatus::on;
            list.push_back(std::move(item));
        }
        return list;
    }();
    return items;
}

const std::string& ScheduleBytes() {
    static const std::string bytes = kora::ScheduleWriter::Write(Schedule());
    return bytes;
}

void Report(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEvents));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ScheduleBytes().size()));
    state.counters["file_bytes"] = static_cast<double>(ScheduleBytes().size());
}

void BM_WriteSchedule(benchmark::State& state) {
    const auto& items = Schedule();
    for (auto _ : state) {
        std::string bytes = kora::ScheduleWriter::Write(items);
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state);
}
BENCHMARK(BM_WriteSchedule)->Unit(benchmark::kMillisecond);

void BM_ReadSchedule(benchmark::State& state) {
    const std::string& bytes = ScheduleBytes();
    for (auto _ : state) {
        kora::ScheduleReadResult read = kora::ScheduleReader::Read(bytes);
        if (!read.ok || read.items.size() != kEvents) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(read.items.data());
    }
    Report(state);
}
BENCHMARK(BM_ReadSchedule)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    const std::string& bytes = ScheduleBytes();
    std::string copy(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

// A 10-byte file that claims 4 billion events: refused without reading further.
void BM_RejectHugeCount(benchmark::State& state) {
    const std::string bytes("\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 10);
    for (auto _ : state) {
        kora::ScheduleReadResult read = kora::ScheduleReader::Read(bytes);
        benchmark::DoNotOptimize(read.ok);
    }
}
BENCHMARK(BM_RejectHugeCount);

} // namespace

BENCHMARK_MAIN();

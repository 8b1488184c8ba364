// Reading and writing a schedule of 100,000 events in memory, beside its baselines in the
// same run: a plain memcpy of the same number of bytes, and loading the same rows into the
// same events from an SQLite database in memory. Also the whole save of 10,000 events to a
// file, as the scheduler makes it two seconds after a change.
#include "store/ScheduleFile.h"
#include "store/ScheduleReader.h"
#include "store/ScheduleWriter.h"

#include <benchmark/benchmark.h>
#ifdef KORA_BENCH_SQLITE
#include <sqlite3.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

constexpr std::size_t kEvents = 100000;

std::string Text(std::mt19937& random, std::size_t minLength, std::size_t maxLength) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The length is drawn uniformly from minLength to maxLength inclusive, so 6 and 16 give 11
    // possible lengths; maxLength must not be below minLength.
    std::string text(minLength + random() % (maxLength - minLength + 1), ' ');
    for (char& c : text) {
        // sizeof counts the terminating NUL, so subtracting one keeps it out of the text and draws
        // from the 53 letters and the space only.
        c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return text;
}

// The schedule is built once, on the first call, and every benchmark in the run then shares the
// same 100,000 events.
const kora::CItemArray& Schedule() {
    static const kora::CItemArray items = [] {
        // A fixed seed gives the same texts in every run, so the encoded size and the figures can
        // be compared between runs.
        std::mt19937 random(42);
        kora::CItemArray list;
        list.reserve(kEvents);
        for (std::size_t i = 0; i < kEvents; ++i) {
            auto item = std::make_unique<kora::CItem>();
            item->m_strStation = Text(random, 6, 16);      // "Das Erste HD"
            item->m_strTitle = Text(random, 10, 48);       // a programme title
            item->m_strDescription = Text(random, 0, 200); // a guide's short text
            // Starts grow with i, so the list is in start order, and each event ends a fixed
            // 0.03125 after its own start.
            item->m_dtStart = kora::COleDateTime(38144.84375 + static_cast<double>(i) / 24,
                                                 kora::COleDateTime::valid);
            item->m_dtEnd =
                kora::COleDateTime(item->m_dtStart.m_dt + 0.03125, kora::COleDateTime::valid);
            item->m_nTransportStreamId = 1101;
            // The service ids cycle through 50 values, from 28106 to 28155.
            item->m_nServiceId = static_cast<std::int32_t>(28106 + i % 50);
            item->m_nStatus = kora::EventStatus::on;
            list.push_back(std::move(item));
        }
        return list;
    }();
    return items;
}

// The encoding is made once. The read and memcpy benchmarks use these bytes, and Report takes its
// byte figures from their size.
const std::string& ScheduleBytes() {
    static const std::string bytes = kora::ScheduleWriter::Write(Schedule());
    return bytes;
}

void Report(benchmark::State& state) {
    // Every benchmark reports the same 100,000 events and the same encoded byte count per
    // iteration, even SQLite and memcpy, so their rates are in the same units.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEvents));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ScheduleBytes().size()));
    state.counters["file_bytes"] = static_cast<double>(ScheduleBytes().size());
}

void BM_WriteSchedule(benchmark::State& state) {
    const auto& items = Schedule();
    for (auto _ : state) {
        std::string bytes = kora::ScheduleWriter::Write(items);
        // DoNotOptimize keeps the compiler from dropping the encoding whose result is never used.
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state);
}
BENCHMARK(BM_WriteSchedule)->Unit(benchmark::kMillisecond);

// Encoding, the temporary file, its flush to the disk and the rename, for the first 10,000
// events, in the folder of $TMPDIR (or /tmp).
void BM_SaveTenThousandToAFile(benchmark::State& state) {
    kora::CItemArray items;
    for (std::size_t i = 0; i < 10000; ++i) {
        // Each event is copied into a list this benchmark owns, so the shared schedule is left as
        // it is.
        items.push_back(std::make_unique<kora::CItem>(*Schedule()[i]));
    }
    const char* folder = std::getenv("TMPDIR");
    // The process id in the name keeps two runs at once from writing the same file.
    const std::string path = std::string(folder != nullptr ? folder : "/tmp") +
                             "/kora-save-bench-" + std::to_string(::getpid()) + ".tvpi";
    kora::ScheduleFile file;
    for (auto _ : state) {
        if (file.Save(path, items)) {
            state.SkipWithError("the save failed");
            // After an error, the loop stops instead of timing further failed saves.
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveTenThousandToAFile)->Unit(benchmark::kMillisecond);

// Load and free: the list goes out of scope inside the timed loop.
void BM_ReadSchedule(benchmark::State& state) {
    const std::string& bytes = ScheduleBytes();
    for (auto _ : state) {
        kora::ScheduleReadResult read = kora::ScheduleReader::Read(bytes);
        // The event count is checked as well as ok, so a read that stops early is not reported as
        // fast.
        if (!read.ok || read.items.size() != kEvents) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(read.items.data());
    }
    Report(state);
}
BENCHMARK(BM_ReadSchedule)->Unit(benchmark::kMillisecond);

#ifdef KORA_BENCH_SQLITE
// Loading the same rows into the same kind of list from SQLite (in memory, one prepared
// statement), and freeing the list, as the load above does.
void BM_SqliteLoadSameRows(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE events(station TEXT, title TEXT, description TEXT, start REAL,"
                 " start_status INTEGER, end REAL, end_status INTEGER, tsid INTEGER,"
                 " sid INTEGER, status INTEGER)",
                 nullptr, nullptr, nullptr);
    // One transaction around all the inserts keeps SQLite from committing each row on its own; the
    // filling is outside the timed loop.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const auto& item : Schedule()) {
        // SQLITE_STATIC does not copy the text, which works because the bound strings belong to
        // the static schedule and outlive each step.
        sqlite3_bind_text(insert, 1, item->m_strStation.data(),
                          static_cast<int>(item->m_strStation.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, item->m_strTitle.data(),
                          static_cast<int>(item->m_strTitle.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, item->m_strDescription.data(),
                          static_cast<int>(item->m_strDescription.size()), SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, item->m_dtStart.m_dt);
        sqlite3_bind_int(insert, 5, item->m_dtStart.m_status);
        sqlite3_bind_double(insert, 6, item->m_dtEnd.m_dt);
        sqlite3_bind_int(insert, 7, item->m_dtEnd.m_status);
        sqlite3_bind_int(insert, 8, item->m_nTransportStreamId);
        sqlite3_bind_int(insert, 9, item->m_nServiceId);
        sqlite3_bind_int(insert, 10, static_cast<int>(item->m_nStatus));
        sqlite3_step(insert);
        // Resetting lets the same prepared statement take the next row's bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    // The select's column order is that of the table, which the indexes 0 to 9 below rely on.
    sqlite3_prepare_v2(db, "SELECT * FROM events", -1, &select, nullptr);
    const auto text = [select](int column) {
        // The text is fetched before its byte count, so the count is that of this UTF-8 text. The
        // view holds only until the next step, so each use copies it into a string at once.
        return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                                static_cast<std::size_t>(sqlite3_column_bytes(select, column)));
    };
    for (auto _ : state) {
        kora::CItemArray items;
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto item = std::make_unique<kora::CItem>();
            item->m_strStation.assign(text(0));
            item->m_strTitle.assign(text(1));
            item->m_strDescription.assign(text(2));
            item->m_dtStart = kora::COleDateTime(
                sqlite3_column_double(select, 3),
                static_cast<kora::COleDateTime::DateTimeStatus>(sqlite3_column_int(select, 4)));
            item->m_dtEnd = kora::COleDateTime(
                sqlite3_column_double(select, 5),
                static_cast<kora::COleDateTime::DateTimeStatus>(sqlite3_column_int(select, 6)));
            item->m_nTransportStreamId = sqlite3_column_int(select, 7);
            item->m_nServiceId = sqlite3_column_int(select, 8);
            item->m_nStatus = static_cast<kora::EventStatus>(sqlite3_column_int(select, 9));
            items.push_back(std::move(item));
        }
        // The reset rewinds the query, so each iteration reads all the rows again.
        sqlite3_reset(select);
        if (items.size() != kEvents) {
            state.SkipWithError("SQLite read failed");
        }
        benchmark::DoNotOptimize(items.data());
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    Report(state);
}
BENCHMARK(BM_SqliteLoadSameRows)->Unit(benchmark::kMillisecond);
#endif

void BM_MemcpySameBytes(benchmark::State& state) {
    const std::string& bytes = ScheduleBytes();
    // The target is allocated outside the loop, so only the copy is timed.
    std::string copy(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // ClobberMemory makes the copied bytes count as used, so the copy cannot be removed.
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
        // No Report call is made here: the figure is the time per rejection, with no item or byte
        // rates.
        benchmark::DoNotOptimize(read.ok);
    }
}
BENCHMARK(BM_RejectHugeCount);

} // namespace

// This defines main, which runs every benchmark registered above.
BENCHMARK_MAIN();

/*
 * Checks ScheduleStream, which opens a schedule file and then reads it in windows of the size
 * given to its constructor. It hands each event to a callback as a ScheduleEventView that can be
 * copied into a CItem. Open must report loaded before ForEach is called. Results are compared with
 * ScheduleReader reading the same bytes at once: the same events for good files, and the same
 * outcome and message for cut-off or damaged ones.
 */
#include "store/ScheduleStream.h"

#include "store/ScheduleReader.h"
#include "store/ScheduleWriter.h"
#include "tests/store/ScheduleTestData.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <random>

namespace kora {
namespace {

using test::TempFolder;

// Events with texts of every size class (every fifth one `bigText` long), and one event at the end
// whose station is in the UTF-16 form that only other writers produce.
std::string VariedSchedule(std::size_t count, std::size_t bigText) {
    std::mt19937 random(7);
    CItemArray items;
    for (std::size_t i = 0; i < count; ++i) {
        auto item = test::ExampleItem();
        item->m_strStation = std::string(random() % 20, 's');
        item->m_strTitle = std::string(random() % 300, 't');
        // Every fifth description is bigText long, 70000 in the first test. That needs the DWORD
        // length form and is larger than every window below 1 MiB.
        item->m_strDescription = i % 5 == 0 ? std::string(bigText, 'd') : std::string(i, 'd');
        item->m_nServiceId = static_cast<std::int32_t>(i);
        items.push_back(std::move(item));
    }
    std::string bytes = ScheduleWriter::Write(items);
    // Count + 1, then an event referring to class 1 with "Ä€" as UTF-16 text.
    const std::uint16_t total = static_cast<std::uint16_t>(count + 1);
    bytes[0] = static_cast<char>(total & 0xFF);
    bytes[1] = static_cast<char>(total >> 8);
    // After 01 80 the station is FF FE FF, length 2, then the units 00C4 and 20AC. A 1-byte title
    // "x" and an empty description follow.
    bytes += std::string("\x01\x80"
                         "\xFF\xFE\xFF\x02\xC4\x00\xAC\x20"
                         "\x01x\x00",
                         13);
    bytes += test::ExampleBytes().substr(65 - 36); // the example's times and numbers
    return bytes;
}

struct Streamed {
    ScheduleLoadResult result;
    CItemArray items;
};

Streamed Stream(const std::string& bytes, std::size_t window, TempFolder& temp) {
    const std::string path = temp.File("schedule");
    TempFolder::WriteFile(path, bytes);
    ScheduleStream stream(window);
    Streamed out;
    // ForEach's result replaces Open's, so a failure partway through the events is what gets
    // reported.
    out.result = stream.Open(path);
    if (out.result.outcome == ScheduleLoadResult::loaded) {
        out.result = stream.ForEach([&out](const ScheduleEventView& event) {
            auto item = std::make_unique<CItem>();
            event.CopyTo(*item);
            out.items.push_back(std::move(item));
        });
    }
    return out;
}

// Reading in windows must say exactly what reading the whole file says: the same events
// for a good file, the same message for a bad one (after the same events before it).
void ExpectSameAsWholeRead(const std::string& bytes, std::size_t window, TempFolder& temp,
                           const std::string& what) {
    const ScheduleReadResult whole = ScheduleReader::Read(bytes);
    const Streamed streamed = Stream(bytes, window, temp);
    ASSERT_EQ(streamed.result.outcome == ScheduleLoadResult::loaded, whole.ok) << what;
    if (!whole.ok) {
        ASSERT_EQ(streamed.result.message.English(), whole.message.English()) << what;
        return;
    }
    ASSERT_EQ(streamed.items.size(), whole.items.size()) << what;
    for (std::size_t i = 0; i < whole.items.size(); ++i) {
        test::ExpectSameItem(*streamed.items[i], *whole.items[i]);
    }
}

TEST(ScheduleStream, WindowsOfAnySizeReadWhatTheWholeFileHolds) {
    TempFolder temp;
    const std::string bytes = VariedSchedule(40, 70000);
    ASSERT_TRUE(ScheduleReader::Read(bytes).ok);
    ASSERT_EQ(ScheduleReader::Read(bytes).items.back()->m_strStation, "\xC3\x84\xE2\x82\xAC");
    // Odd sizes such as 17 make texts, tags and length prefixes straddle window edges at many
    // offsets.
    for (const std::size_t window : {16, 17, 100, 4096, 65536, 1 << 20}) {
        ExpectSameAsWholeRead(bytes, window, temp, "window " + std::to_string(window));
    }
}

TEST(ScheduleStream, CutOffAndDamagedFilesFailAsTheWholeReadDoes) {
    TempFolder temp;
    const std::string bytes = VariedSchedule(6, 700);
    // Cuts every 97 bytes land in varied fields, and size 0 covers the empty file.
    for (std::size_t size = 0; size < bytes.size(); size += 97) {
        ExpectSameAsWholeRead(bytes.substr(0, size), 64, temp, "cut at " + std::to_string(size));
    }
    std::mt19937 random(20261216);
    const std::string small = test::ExampleBytes();
    for (int round = 0; round < 600; ++round) {
        // Odd rounds use the example followed by a second copy without its count. The count of 1
        // leaves that copy as trailing bytes unless damage to the count makes the reader reach it.
        std::string damaged = round % 2 == 0 ? bytes : small + small.substr(2);
        for (int e = 0; e < 3; ++e) {
            const std::size_t at = random() % damaged.size();
            damaged[at] = static_cast<char>(random() % 3 == 0 ? 0xFF : random());
        }
        ExpectSameAsWholeRead(damaged, 16 + random() % 200, temp, "round " + std::to_string(round));
    }
}

TEST(ScheduleStream, RefusesWhatTheLoaderRefuses) {
    TempFolder temp;
    ScheduleStream stream;
    EXPECT_TRUE(stream.Open(temp.File("none")).missing);
    const auto folder = stream.Open(temp.path());
    EXPECT_EQ(folder.outcome, ScheduleLoadResult::notOpened);
    // The failure message names the path that could not be opened.
    EXPECT_NE(folder.message.English().find(temp.path()), std::string::npos);
    TempFolder::WriteFile(temp.File("empty"), "");
    ASSERT_EQ(stream.Open(temp.File("empty")).outcome, ScheduleLoadResult::loaded);
    int visited = 0;
    // An empty file opens as loaded, and ForEach then calls the callback zero times.
    EXPECT_EQ(stream.ForEach([&visited](const ScheduleEventView&) { ++visited; }).outcome,
              ScheduleLoadResult::loaded);
    EXPECT_EQ(visited, 0);
}

} // namespace
} // namespace kora

/*
 * Feeds ScheduleReader damaged and hostile inputs and checks that each is refused as a whole: ok
 * is false, there are no items, and the message is one of two fixed ones. Cut-off files and
 * malformed class tags give the format message. Text lengths over 2^31 - 1 give the open failure
 * before the bytes are looked for. Huge counts and lengths must fail without large allocations,
 * and randomly edited files must either read fully or be refused.
 */
#include "store/ScheduleReader.h"
#include "store/ScheduleWriter.h"
#include "tests/store/AllocationProbe.h"
#include "tests/store/ScheduleTestData.h"

#include <gtest/gtest.h>
#include <random>

namespace kora {
namespace {

using test::ExampleBytes;

constexpr const char* kUnexpected = "Unexpected file format.";
constexpr const char* kFailedToOpen = "Failed to open document.";

// Builds a byte string from int values so byte tables can be written as numbers.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

std::string TwoEvents() {
    CItemArray items;
    items.push_back(test::ExampleItem());
    items.push_back(test::ExampleItem());
    items[1]->m_strDescription = "second";
    return ScheduleWriter::Write(items);
}

void ExpectRefused(const std::string& bytes, const char* message, const std::string& what) {
    const ScheduleReadResult read = ScheduleReader::Read(bytes);
    EXPECT_FALSE(read.ok) << what;
    EXPECT_TRUE(read.items.empty()) << what;
    EXPECT_EQ(read.message.English(), message) << what;
}

TEST(ScheduleReaderHostile, EveryCutOffFileIsRefused) {
    const std::string whole = TwoEvents();
    ASSERT_TRUE(ScheduleReader::Read(whole).ok);
    // Every proper prefix from 1 byte up is refused. Length 0 is left out because it reads as an
    // empty schedule.
    for (std::size_t length = 1; length < whole.size(); ++length) {
        ExpectRefused(whole.substr(0, length), kUnexpected, "cut at " + std::to_string(length));
    }
}

TEST(ScheduleReaderHostile, BadTagsClassesAndSchemas) {
    const std::string record = ExampleBytes().substr(13);
    const std::string newClass = ExampleBytes().substr(2, 11);
    // FF FF introduces a new class with a schema WORD and a name-length WORD, and only the exact
    // name CItem with schema 0 passes. A tag with the 0x8000 bit refers to a class by index. So 01
    // 80 before any class, 00 80, plain object tags such as 02 00 or 00 00, and indexes past the
    // classes read are all refused, in both the short and the FF 7F form.
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {Bytes({1, 0, 0xFF, 0xFF, 0, 0, 5, 0}) + "CIten" + record, "another class"},
        {Bytes({1, 0, 0xFF, 0xFF, 0, 0, 5, 0}) + "citem" + record, "case differs"},
        {Bytes({1, 0, 0xFF, 0xFF, 1, 0, 5, 0}) + "CItem" + record, "schema 1"},
        {Bytes({1, 0, 0xFF, 0xFF, 0, 0, 64, 0}) + std::string(64, 'C') + record, "name of 64"},
        {Bytes({1, 0, 0xFF, 0xFF, 0, 0, 9, 0}) + "CItem", "name cut off"},
        {Bytes({1, 0, 0x01, 0x80}) + record, "class index before any class"},
        {Bytes({1, 0, 0x00, 0x80}) + record, "class index 0"},
        {Bytes({1, 0, 0x00, 0x00}) + record, "no object"},
        {Bytes({2, 0}) + newClass + record + Bytes({0x02, 0x00}) + record, "an earlier object"},
        {Bytes({2, 0}) + newClass + record + Bytes({0x02, 0x80}) + record, "index of an object"},
        {Bytes({2, 0}) + newClass + record + Bytes({0x05, 0x80}) + record, "index not yet read"},
        {Bytes({2, 0}) + newClass + record + Bytes({0xFF, 0x7F, 1, 0, 0, 0}) + record,
         "long tag for an object"},
        {Bytes({2, 0}) + newClass + record + Bytes({0xFF, 0x7F, 9, 0, 0, 0x80}) + record,
         "long tag for an unknown class"},
    };
    for (const auto& c : cases) {
        ExpectRefused(c.bytes, kUnexpected, c.what);
    }
}

TEST(ScheduleReaderHostile, TextLengthOverTheLimit) {
    // FF FFFF FFFFFFFF and a QWORD above 2^31 - 1.
    const std::string tooLong =
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0, 0, 0});
    ExpectRefused(ExampleBytes().substr(0, 13) + tooLong + ExampleBytes().substr(23), kFailedToOpen,
                  "qword length");
    // The same length in a file that ends right after it: the limit is checked first.
    ExpectRefused(ExampleBytes().substr(0, 13) + tooLong, kFailedToOpen, "short file");
    // FF FF with DWORD FFFFFFFF claims 4294967295 events, yet the refusal still comes from the
    // first station's length limit.
    ExpectRefused(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + ExampleBytes().substr(2, 11) +
                      tooLong,
                  kFailedToOpen, "short file claiming 4 billion events");
    // Within the limit but far beyond the file: refused as cut off.
    const std::string large =
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0});
    ExpectRefused(ExampleBytes().substr(0, 13) + large + ExampleBytes().substr(23), kUnexpected,
                  "qword length beyond the file");
}

TEST(ScheduleReaderHostile, HugeClaimsFailAtOnceWithoutLargeAllocations) {
    // The counts are FF FF then DWORD FFFFFFFF (4294967295) or 0x10000000 (268435456). The text
    // cases use FF, FFFF and DWORD 0x7FFFFFFF, and the UTF-16 one puts the FF FE FF mark first.
    // All stay within the length limit, so they fail as cut off rather than as unopenable.
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), "4 billion events in 10 bytes"},
        {Bytes({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10}) + std::string(100, '\0'),
         "268 million events"},
        {ExampleBytes().substr(0, 13) + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) +
             ExampleBytes().substr(23),
         "a 2 GB station"},
        {ExampleBytes().substr(0, 13) +
             Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) +
             ExampleBytes().substr(23),
         "a 2 G-character UTF-16 station"},
        {ExampleBytes().substr(0, 13) +
             Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}) +
             ExampleBytes().substr(23),
         "a text with a 64-bit length"},
    };
    for (const auto& c : cases) {
        test::AllocationProbe probe;
        const ScheduleReadResult read = ScheduleReader::Read(c.bytes);
        const std::size_t largest = probe.Largest();
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_EQ(read.message.English(), kUnexpected) << c.what;
        // The largest allocation must stay under 64 KiB, so neither buffers nor the item array may
        // be sized from a claimed count or length up front.
        EXPECT_LT(largest, 64u * 1024) << c.what;
    }
}

TEST(ScheduleReaderHostile, RandomDamageNeverCrashesOrHalfReads) {
    // Flip, insert and drop bytes of a valid file; whatever comes out is either a
    // refusal with one of the two messages or a list of whole events.
    const std::string whole = TwoEvents();
    // A fixed seed makes every round reproducible when one fails.
    std::mt19937 random(20261216);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = whole;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                // Writing FF turns ordinary bytes into escapes, reaching the long count, length
                // and tag forms.
                bytes[at] = static_cast<char>(0xFF);
                break;
            case 2:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            default:
                // Truncating at the chosen offset also drops everything after it, so later edits
                // apply to the shorter string.
                bytes.resize(at);
                break;
            }
        }
        const ScheduleReadResult read = ScheduleReader::Read(bytes);
        if (read.ok) {
            for (const auto& item : read.items) {
                ASSERT_NE(item, nullptr);
            }
        } else {
            ASSERT_TRUE(read.items.empty());
            ASSERT_TRUE(read.message.English() == kUnexpected ||
                        read.message.English() == kFailedToOpen)
                << read.message.English();
        }
    }
}

} // namespace
} // namespace kora

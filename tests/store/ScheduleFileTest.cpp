/*
 * Exercises ScheduleFile, which saves a CItemArray to a path and loads it back as a
 * ScheduleLoadResult holding an outcome, the items, a message and a missing flag. The tests cover
 * a save-then-load round trip, a checked-in fixture file, and which paths lead to the notOpened
 * and unreadable outcomes.
 */
#include "store/ScheduleFile.h"

#include "tests/store/ScheduleTestData.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kora {
namespace {

using test::TempFolder;

TEST(ScheduleFile, SaveThenLoadGivesTheSameSchedule) {
    TempFolder temp;
    const std::string path = temp.File("KoraScheduler.tvpi");
    CItemArray items;
    items.push_back(test::ExampleItem());
    items.push_back(test::ExampleItem());
    // Changing the second station means a swapped or duplicated item shows up in the per-index
    // comparisons below.
    items[1]->m_strStation = "Station 2";
    // The test treats a false result from Save as success.
    ASSERT_FALSE(ScheduleFile().Save(path, items));
    const ScheduleLoadResult loaded = ScheduleFile().Load(path);
    ASSERT_EQ(loaded.outcome, ScheduleLoadResult::loaded) << loaded.message.English();
    ASSERT_EQ(loaded.items.size(), 2u);
    test::ExpectSameItem(*loaded.items[0], *items[0]);
    test::ExpectSameItem(*loaded.items[1], *items[1]);
}

TEST(ScheduleFile, FixtureFileReadsAsTheExample) {
    const ScheduleLoadResult loaded =
        ScheduleFile().Load(std::string(KORA_FIXTURES_DIR) + "/one-event.tvpi");
    ASSERT_EQ(loaded.outcome, ScheduleLoadResult::loaded);
    ASSERT_EQ(loaded.items.size(), 1u);
    test::ExpectSameItem(*loaded.items[0], *test::ExampleItem());
}

TEST(ScheduleFile, Outcomes) {
    TempFolder temp;
    TempFolder::WriteFile(temp.File("empty"), "");
    TempFolder::WriteFile(temp.File("one-byte"), "\x01");

    // A zero-length file loads as an empty schedule. The one-byte file below ends inside the
    // two-byte count and is refused as unreadable.
    const ScheduleLoadResult empty = ScheduleFile().Load(temp.File("empty"));
    EXPECT_EQ(empty.outcome, ScheduleLoadResult::loaded);
    EXPECT_TRUE(empty.items.empty());

    const ScheduleLoadResult oneByte = ScheduleFile().Load(temp.File("one-byte"));
    EXPECT_EQ(oneByte.outcome, ScheduleLoadResult::unreadable);
    EXPECT_EQ(oneByte.message.English(), "Unexpected file format.");

    const ScheduleLoadResult missing = ScheduleFile().Load(temp.File("missing"));
    EXPECT_EQ(missing.outcome, ScheduleLoadResult::notOpened);
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.message.English(), temp.File("missing") + " was not found.");

    // A folder exists, so it fails to open without being reported as missing.
    const ScheduleLoadResult folder = ScheduleFile().Load(temp.path());
    EXPECT_EQ(folder.outcome, ScheduleLoadResult::notOpened);
    EXPECT_FALSE(folder.missing);

    // /dev/zero is a character device rather than a regular file, and it is refused at open.
    const ScheduleLoadResult device = ScheduleFile().Load("/dev/zero");
    EXPECT_EQ(device.outcome, ScheduleLoadResult::notOpened);

    // Opening a named pipe without a writer must not hang.
    ASSERT_EQ(mkfifo(temp.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(ScheduleFile().Load(temp.File("pipe")).outcome, ScheduleLoadResult::notOpened);
}

} // namespace
} // namespace kora

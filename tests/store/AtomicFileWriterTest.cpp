#include "store/AtomicFileWriter.h"

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kora {
namespace {

using test::FolderEntries;
using test::TempFolder;

TEST(AtomicFileWriter, CreatesTheFileAndMissingFolders) {
    TempFolder temp;
    const std::string path = temp.path() + "/a/b/KoraScheduler.tvpi";
    ASSERT_FALSE(AtomicFileWriter::Write(path, "hello"));
    EXPECT_EQ(TempFolder::ReadFile(path), "hello");
    EXPECT_EQ(FolderEntries(temp.path() + "/a/b"), std::vector<std::string>{"KoraScheduler.tvpi"});
    struct stat info {};
    ASSERT_EQ(stat((temp.path() + "/a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AtomicFileWriter, ReplacesContentsAndKeepsAccessRights) {
    TempFolder temp;
    const std::string path = temp.File("schedule");
    TempFolder::WriteFile(path, "old contents that are longer");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_FALSE(AtomicFileWriter::Write(path, "new"));
    EXPECT_EQ(TempFolder::ReadFile(path), "new");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(temp.path()), std::vector<std::string>{"schedule"});
}

TEST(AtomicFileWriter, WritesThroughASymbolicLink) {
    TempFolder temp;
    TempFolder::WriteFile(temp.File("real"), "old");
    std::filesystem::create_symlink(temp.File("real"), temp.File("link"));
    ASSERT_FALSE(AtomicFileWriter::Write(temp.File("link"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(temp.File("link")));
    EXPECT_EQ(TempFolder::ReadFile(temp.File("real")), "new");
}

TEST(AtomicFileWriter, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    TempFolder temp;
    // The target is a folder: the rename is refused.
    const std::string folderTarget = temp.File("folder");
    std::filesystem::create_directory(folderTarget);
    TempFolder::WriteFile(folderTarget + "/inside", "keep");
    const auto folderFailure = AtomicFileWriter::Write(folderTarget, "data");
    ASSERT_TRUE(folderFailure);
    EXPECT_EQ(folderFailure->path, folderTarget);
    EXPECT_EQ(folderFailure->error, EISDIR);
    EXPECT_EQ(TempFolder::ReadFile(folderTarget + "/inside"), "keep");
    EXPECT_EQ(FolderEntries(temp.path()), std::vector<std::string>{"folder"});

    // A parent that is a file.
    TempFolder::WriteFile(temp.File("plain"), "x");
    const auto parentFailure = AtomicFileWriter::Write(temp.File("plain") + "/schedule", "data");
    ASSERT_TRUE(parentFailure);
    EXPECT_EQ(parentFailure->error, ENOTDIR);
    EXPECT_NE(parentFailure->Message().English().find(temp.File("plain") + "/schedule"),
              std::string::npos);
}

TEST(AtomicFileWriter, DiskFullHalfwayLeavesTheOldFile) {
    TempFolder temp;
    const std::string path = temp.File("schedule");
    TempFolder::WriteFile(path, "the old schedule");
    // A file-size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto failure = AtomicFileWriter::Write(path, std::string(100000, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, EFBIG);
    EXPECT_EQ(failure->Message().English(), "Disk full while accessing " + path + ".");
    EXPECT_EQ(TempFolder::ReadFile(path), "the old schedule");
    EXPECT_EQ(FolderEntries(temp.path()), std::vector<std::string>{"schedule"});
}

// The number of a process that has ended (0 when none could be made).
pid_t DeadPid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    return child > 0 && waitpid(child, nullptr, 0) == child ? child : 0;
}

// A saver killed between linking its temporary and the rename leaves "<name>.<pid>.XXXXXX";
// the next save removes it once that pid no longer runs, and touches nothing else.
TEST(AtomicFileWriter, RemovesTemporariesOfSaversThatNoLongerRun) {
    TempFolder temp;
    const std::string dead = std::to_string(DeadPid());
    ASSERT_NE(dead, "0");
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> kept = {
        "schedule",
        "schedule." + alive + ".Ab12Cd", // its saver still runs
        "schedule.backup",               // the user's own files
        "schedule." + dead + ".bak",
        "schedule." + dead + ".Ab12Cd.x",
        "schedule.0" + dead + ".Ab12Cd",
        "other." + dead + ".Ab12Cd",
    };
    for (const auto& name : kept) {
        TempFolder::WriteFile(temp.File(name), "x");
    }
    TempFolder::WriteFile(temp.File("schedule." + dead + ".Ab12Cd"), "half a save");
    std::filesystem::create_directory(temp.File("schedule." + dead + ".Folder"));

    ASSERT_FALSE(AtomicFileWriter::Write(temp.File("schedule"), "new"));
    auto expected = kept;
    expected.push_back("schedule." + dead + ".Folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(temp.path()), expected);
    EXPECT_EQ(TempFolder::ReadFile(temp.File("schedule")), "new");
}

// At start the temporaries beside the schedule go at once, those of the files that share
// its name up to the first dot too (the wake-up file and the journal are seldom saved). A
// temporary older than the process that now has its saver's number is a dead saver's.
TEST(AtomicFileWriter, LeftoversBesideTheScheduleGoAtStart) {
    TempFolder temp;
    const std::string dead = std::to_string(DeadPid());
    ASSERT_NE(dead, "0");
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> kept = {
        "KoraScheduler.tvpi",
        "KoraScheduler.tvpi." + alive + ".Ab12Cd", // its saver may be saving right now
        "KoraScheduler.tvpi.bak",
        "Other.tvpi." + dead + ".Ab12Cd",
        "KoraSchedulerX.wakeup." + dead + ".Ab12Cd",
    };
    const std::vector<std::string> gone = {
        "KoraScheduler.tvpi." + dead + ".Ab12Cd", "KoraScheduler.wakeup." + dead + ".Xy34Zw",
        "KoraScheduler.journal." + dead + ".Qq11Rr",
        "KoraScheduler.heartbeat." + alive + ".Old123", // written before its pid's process began
    };
    for (const auto& name : kept) {
        TempFolder::WriteFile(temp.File(name), "x");
    }
    for (const auto& name : gone) {
        TempFolder::WriteFile(temp.File(name), "half a save");
    }
    const std::filesystem::file_time_type longAgo =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
    std::filesystem::last_write_time(temp.File(gone.back()), longAgo);

    AtomicFileWriter::RemoveLeftoversBeside(temp.File("KoraScheduler.tvpi"));
    auto expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(temp.path()), expected);
}

TEST(FileError, SentencesNameThePath) {
    const struct {
        int error;
        std::string message;
    } cases[] = {
        {EACCES, "Access to /d/f was denied."},
        {EROFS, "Access to /d/f was denied."},
        {ENOENT, "/d/f was not found."},
        {EIO, "A hardware I/O error was reported while accessing /d/f."},
        {ENOSPC, "Disk full while accessing /d/f."},
        {EISDIR, "An error occurred while accessing /d/f: Is a directory."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((FileError{"/d/f", c.error}.Message().English()), c.message);
    }
}

} // namespace
} // namespace kora

// A save into a folder that fills up or turns read-only: the old schedule survives byte
// for byte, nothing is left beside it, and the reason is told, never a success. First the
// store layer in a process of its own, then the whole scheduler at the end of a session.
//
// Mounts are made in a mount namespace of the test's own; where that is not allowed, a
// file-size limit stands in for the full disk and the folder's mode for the read-only
// mount (and that variant is skipped when this process may write regardless: root).
#include "store/ScheduleFile.h"
#include "store/XdgFolders.h"
#include "tests/crash/CrashSupport.h"
#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {
namespace {

using test::ScopedMount;
using test::TempFolder;

const std::string kScheduleName = XdgFolders::kScheduleFileName;

// Whether a folder's mode keeps this process from creating a file in it (it does not
// for root).
bool FolderModeStopsWrites(const std::string& probeFolder) {
    if (mkdir(probeFolder.c_str(), 0500) != 0) {
        return false;
    }
    const std::string file = probeFolder + "/probe";
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        unlink(file.c_str());
    }
    rmdir(probeFolder.c_str());
    return fd < 0;
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

enum class Obstacle { smallFilesystem, fileSizeLimit, readOnlyMount, folderWithoutWriteAccess };

struct FailureCase {
    const char* name;
    Obstacle obstacle;
    const char* before; // the store's sentence: before and after the path
    const char* after;
};

const FailureCase kCases[] = {
    {"SmallFilesystem", Obstacle::smallFilesystem, "Disk full while accessing ", "."},
    {"FileSizeLimit", Obstacle::fileSizeLimit, "Disk full while accessing ", "."},
    {"ReadOnlyMount", Obstacle::readOnlyMount, "Access to ", " was denied."},
    {"FolderWithoutWriteAccess", Obstacle::folderWithoutWriteAccess, "Access to ", " was denied."},
};

// A failing row names itself rather than its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<FailureCase>& info) {
    return info.param.name;
}

bool NeedsMounts(Obstacle obstacle) {
    return obstacle == Obstacle::smallFilesystem || obstacle == Obstacle::readOnlyMount;
}

// Why a case that needs mounts is skipped, and which case covers its failure instead.
std::string NoMounts(Obstacle obstacle, const std::string& why) {
    return "this process " + why + "; the " +
           (obstacle == Obstacle::smallFilesystem ? "FileSizeLimit" : "FolderWithoutWriteAccess") +
           " case stands in for this one";
}

constexpr const char* kModeDoesNotStopRoot =
    "this process writes into a folder of mode 0500 anyway (it runs as root); the "
    "ReadOnlyMount case covers a folder it cannot write";

// ---- The store layer in a process of its own ----

class SaveFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailureTest, TheOldScheduleSurvivesAndTheReasonIsTold) {
    const FailureCase& c = GetParam();
    TempFolder temp;
    const std::string folder = temp.File("data");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/" + kScheduleName;
    const std::string errorPath = temp.File("saver.err");

    std::optional<ScopedMount> mounted;
    if (NeedsMounts(c.obstacle)) {
        if (const std::string why = test::EnterPrivateMounts(); !why.empty()) {
            GTEST_SKIP() << NoMounts(c.obstacle, why);
        }
    }
    if (c.obstacle == Obstacle::smallFilesystem) {
        // Room for the small schedule, not for the big one (about 360 KiB).
        mounted.emplace(ScopedMount::Tmpfs(folder, "64k"));
        if (!mounted->error.empty()) {
            GTEST_SKIP() << mounted->error;
        }
    }
    if (c.obstacle == Obstacle::folderWithoutWriteAccess &&
        !FolderModeStopsWrites(temp.File("probe"))) {
        GTEST_SKIP() << kModeDoesNotStopRoot;
    }

    const auto old = test::RunSaver({"write", "small", path}, errorPath);
    ASSERT_EQ(old.exitCode, 0) << old.err;
    const std::string oldBytes = TempFolder::ReadFile(path);

    std::optional<rlim_t> fileSizeLimit;
    switch (c.obstacle) {
    case Obstacle::smallFilesystem:
        break;
    case Obstacle::fileSizeLimit:
        fileSizeLimit = 64 * 1024;
        break;
    case Obstacle::readOnlyMount:
        mounted.emplace(ScopedMount::ReadOnly(folder));
        if (!mounted->error.empty()) {
            GTEST_SKIP() << mounted->error;
        }
        break;
    case Obstacle::folderWithoutWriteAccess:
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
        break;
    }

    const auto failed = test::RunSaver({"write", "big", path}, errorPath, fileSizeLimit);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, std::string("kora-save-torture: ") + c.before + path + c.after + "\n");
    EXPECT_TRUE(TempFolder::ReadFile(path) == oldBytes) << "the old schedule changed";
    EXPECT_EQ(test::FolderEntries(folder), std::vector<std::string>{kScheduleName});
    const ScheduleLoadResult loaded = ScheduleFile().Load(path);
    EXPECT_EQ(loaded.outcome, ScheduleLoadResult::loaded) << loaded.message.English();
    EXPECT_EQ(loaded.items.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SaveFailureTest, ::testing::ValuesIn(kCases), CaseName);

// ---- The whole scheduler, saving at the end of the session ----

class SchedulerSaveFailureTest : public test::SchedulerFixture,
                                 public ::testing::WithParamInterface<FailureCase> {
protected:
    // Before anything is started, so that the bus and the scheduler share the namespace.
    SchedulerSaveFailureTest() : m_noMounts(test::EnterPrivateMounts()) {}

    std::string DataFolder() const { return m_bus->Folder().path() + "/data"; }

    void WriteOldSchedule(const char* which) {
        const auto written =
            test::RunSaver({"write", which, SchedulePath()}, m_bus->Folder().File("saver.err"));
        ASSERT_EQ(written.exitCode, 0) << written.err;
    }

    // The scheduler's start-up hands its registration to desktop tools it does not wait
    // for (update-mime-database and the like, detached); they write in the data folder and
    // on the scheduler's standard error for a while. The test changes the folder only
    // once they are done, so that what it sees is the scheduler's own doing.
    void WaitForDesktopTools() {
        const std::string argument = DataFolder() + "/";
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                    std::string command;
                    try {
                        command = TempFolder::ReadFile(entry.path().string() + "/cmdline");
                    } catch (const std::exception&) {
                        continue; // not a process, or it has just ended
                    }
                    if (command.find(argument) != std::string::npos) {
                        return false;
                    }
                }
                return true;
            },
            30))
            << "a process still works in " << argument;
    }

    // Adds one event as the desktop's open command does, and waits until it is in.
    void ImportEvent(std::size_t eventsBefore) {
        test::EventFileText event;
        event.station = "Another station";
        event.startDate = "21010101";
        event.endDate = "21010101";
        const std::string file = m_bus->Folder().File("event.tvpi");
        TempFolder::WriteFile(file, event.Text());
        const QDBusMessage reply = Call("KoraScheduler.System", "Execute",
                                        {"[Open(\"" + QString::fromStdString(file) + "\")]"});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(WaitFor([&] { return States().size() == eventsBefore + 1; }, 30)) << Output();
    }

    // What the scheduler's folder holds after the failed save: what it held before, and
    // at most the small files the scheduler keeps beside its schedule.
    void ExpectNothingNewBut(const std::vector<std::string>& before) {
        for (const std::string& entry : test::TreeEntries(DataFolder())) {
            const bool known = std::find(before.begin(), before.end(), entry) != before.end() ||
                               entry == "KoraScheduler.heartbeat" ||
                               entry == "KoraScheduler.wakeup" || entry == "KoraScheduler.journal";
            EXPECT_TRUE(known) << entry << " was left in the data folder";
        }
    }

    std::string m_noMounts;             // why this test cannot mount, or empty
    std::optional<ScopedMount> m_mount; // gone before the fixture removes its folders
};

TEST_P(SchedulerSaveFailureTest, TheOldScheduleSurvivesTheSessionEndAndTheReasonIsTold) {
    const FailureCase& c = GetParam();
    StartBus();
    if (NeedsMounts(c.obstacle) && !m_noMounts.empty()) {
        GTEST_SKIP() << NoMounts(c.obstacle, m_noMounts);
    }
    if (c.obstacle == Obstacle::folderWithoutWriteAccess &&
        !FolderModeStopsWrites(m_bus->Folder().File("probe"))) {
        GTEST_SKIP() << kModeDoesNotStopRoot;
    }
    if (c.obstacle == Obstacle::smallFilesystem) {
        m_mount.emplace(ScopedMount::Tmpfs(DataFolder(), "2m"));
        if (!m_mount->error.empty()) {
            GTEST_SKIP() << m_mount->error;
        }
    }
    WriteOldSchedule("big");
    const std::string oldBytes = TempFolder::ReadFile(SchedulePath());

    if (c.obstacle == Obstacle::fileSizeLimit) {
        // The scheduler inherits the limit: a schedule one event longer than the old one
        // cannot be written; its small files can.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = oldBytes.size();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        StartScheduler();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    } else {
        StartScheduler();
    }
    WaitForDesktopTools();

    switch (c.obstacle) {
    case Obstacle::smallFilesystem: {
        // Every byte the filesystem has left: the new schedule finds no room beside the old.
        const std::string filler = DataFolder() + "/filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'x');
        while (write(fd, chunk.data(), chunk.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(fd);
        break;
    }
    case Obstacle::fileSizeLimit:
        break;
    case Obstacle::readOnlyMount:
        m_mount.emplace(ScopedMount::ReadOnly(DataFolder()));
        ASSERT_TRUE(m_mount->error.empty()) << m_mount->error;
        break;
    case Obstacle::folderWithoutWriteAccess:
        ASSERT_EQ(chmod(DataFolder().c_str(), 0500), 0);
        break;
    }
    const std::vector<std::string> before = test::TreeEntries(DataFolder());
    ImportEvent(4000);

    EXPECT_EQ(StopScheduler(SIGTERM), 1) << Output();
    const std::string told = std::string("KoraScheduler: ") + c.before + SchedulePath() + c.after;
    EXPECT_NE(Output().find(told + "\n"), std::string::npos) << Output();
    ExpectNothingNewBut(before);
    EXPECT_TRUE(TempFolder::ReadFile(SchedulePath()) == oldBytes) << "the old schedule changed";
    const auto dump = Run({"--dump", SchedulePath()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(LineCount(dump.out), 4000u);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SchedulerSaveFailureTest, ::testing::ValuesIn(kCases),
                         CaseName);

} // namespace
} // namespace kora

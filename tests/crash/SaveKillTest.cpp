// A save killed at a random moment, again and again: the schedule file is always one whole
// schedule that reads back, and nothing piles up beside it.
//
// KORA_CRASH_KILLS (default 200), KORA_CRASH_MAX_DELAY_MS (the longest wait before a kill;
// by default twice what a small and a big save take here together, measured first, and
// at most 250 ms) and
// KORA_CRASH_SEED (to repeat a run) change the run.
#include "store/ScheduleFile.h"
#include "store/XdgFolders.h"
#include "tests/crash/CrashSupport.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef KORA_DEFAULT_KILLS
#define KORA_DEFAULT_KILLS 200
#endif

namespace kora {
namespace {

using test::TempFolder;

constexpr std::size_t kSmallCount = 3;
constexpr std::size_t kBigCount = 4000;

// A whole number from the environment, or `fallback` when the variable is unset; a value
// that is not one fails the test rather than running something else than was asked for.
unsigned long Setting(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || *text == '-') {
        ADD_FAILURE() << name << "=" << text << " is not a whole number; using " << fallback;
        return fallback;
    }
    return value;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// How long a small and a big save take together on this machine: the saver runs for a
// while (at least three rounds), then is killed. The flush to disk makes most of it, so it
// differs widely between a tmpfs and a busy disk. Lines are timed as they are read, so
// the window is long enough that reading late hardly counts.
std::chrono::milliseconds SaveRound(const std::string& path, const std::string& errorPath) {
    using Clock = std::chrono::steady_clock;
    const test::SaverProcess saver = test::StartSaver({"loop", path}, errorPath);
    std::string output;
    std::optional<Clock::time_point> first;
    int rounds = 0;
    while (test::ReadLine(saver.output, output, 30)) {
        const std::string line = output.substr(0, output.find('\n'));
        output.erase(0, line.size() + 1);
        if (!first) {
            first = Clock::now(); // the saver's first line: its first save begins
        } else if (line == "saved big" && ++rounds >= 3 &&
                   Clock::now() - *first >= std::chrono::milliseconds(300)) {
            break;
        }
    }
    const auto took = Clock::now() - first.value_or(Clock::now());
    kill(saver.pid, SIGKILL);
    waitpid(saver.pid, nullptr, 0);
    close(saver.output);
    if (rounds < 3) {
        ADD_FAILURE() << "the saver did not save three rounds: " << TempFolder::ReadFile(errorPath);
        return std::chrono::milliseconds(100);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(took / rounds);
}

struct Tally {
    unsigned long onSmall = 0;
    unsigned long onBig = 0;
    unsigned long insideSmallSave = 0; // the last line was "begin small"
    unsigned long insideBigSave = 0;
    unsigned long withTemporary = 0;      // kills after which a file lay beside the schedule
    unsigned long temporariesRemoved = 0; // such files gone after a later saver
    unsigned long savesCompleted = 0;
};

TEST(SaveKillTest, AKilledSaveLeavesOneWholeScheduleAndNothingPilesUp) {
    const unsigned long kills = Setting("KORA_CRASH_KILLS", KORA_DEFAULT_KILLS);
    const unsigned long seed = Setting("KORA_CRASH_SEED", std::random_device{}());

    TempFolder temp;
    const std::string folder = temp.File("data");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string name = XdgFolders::kScheduleFileName;
    const std::string path = folder + "/" + name;
    const std::string errorPath = temp.File("saver.err");

    // The two schedules as whole saves write them, kept outside the folder under test.
    for (const char* which : {"small", "big"}) {
        const auto written = test::RunSaver({"write", which, temp.File(which)}, errorPath);
        ASSERT_EQ(written.exitCode, 0) << written.err;
    }
    const std::string small = TempFolder::ReadFile(temp.File("small"));
    const std::string big = TempFolder::ReadFile(temp.File("big"));
    ASSERT_LT(small.size() * 100, big.size());

    const auto seeded = test::RunSaver({"write", "small", path}, errorPath);
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;

    // Delays up to two rounds spread the kills over both saves and every step of them; the
    // cap keeps the run short where flushing is slow.
    const std::chrono::milliseconds round = SaveRound(path, errorPath);
    const unsigned long maxDelayMs =
        Setting("KORA_CRASH_MAX_DELAY_MS",
                std::clamp(2 * static_cast<unsigned long>(round.count()), 10ul, 250ul));

    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::uniform_int_distribution<unsigned long> delays(0, maxDelayMs);
    Tally tally;
    const auto began = std::chrono::steady_clock::now();
    for (unsigned long kill = 1; kill <= kills; ++kill) {
        const std::vector<std::string> before = test::FolderEntries(folder);
        std::filesystem::remove(errorPath);
        const test::SaverProcess saver = test::StartSaver({"loop", path}, errorPath);
        std::string output;
        // The first line comes just before the first save: the delay counts from there,
        // so that kills land in saves rather than in the start of the process.
        const bool started = test::ReadLine(saver.output, output, 30);
        const unsigned long delayMs = delays(random);
        if (started) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }
        ::kill(saver.pid, SIGKILL);
        int status = 0;
        while (waitpid(saver.pid, &status, 0) < 0 && errno == EINTR) {
        }
        output += test::ReadRest(saver.output);
        close(saver.output);

        std::istringstream lines(output);
        std::string line;
        std::string last;
        unsigned long saved = 0;
        while (std::getline(lines, line)) {
            saved += line.starts_with("saved ") ? 1 : 0;
            last = line;
        }
        tally.savesCompleted += saved;
        tally.insideSmallSave += last == "begin small" ? 1 : 0;
        tally.insideBigSave += last == "begin big" ? 1 : 0;

        std::ostringstream where;
        where << "kill " << kill << " of " << kills << ", " << delayMs << " ms after the first "
              << "save began (KORA_CRASH_SEED=" << seed << "), last line \"" << last << "\"";
        ASSERT_TRUE(started) << where.str()
                             << ": the saver did not start: " << TempFolder::ReadFile(errorPath);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << where.str() << ": the saver ended by itself: " << TempFolder::ReadFile(errorPath);

        const std::string bytes = TempFolder::ReadFile(path);
        const bool isSmall = bytes == small;
        ASSERT_TRUE(isSmall || bytes == big) << where.str() << ": the schedule file holds "
                                             << bytes.size() << " bytes that are neither schedule ("
                                             << small.size() << " or " << big.size() << " bytes)";
        (isSmall ? tally.onSmall : tally.onBig) += 1;
        const ScheduleLoadResult loaded = ScheduleFile().Load(path);
        ASSERT_EQ(loaded.outcome, ScheduleLoadResult::loaded)
            << where.str() << ": " << loaded.message.English();
        ASSERT_EQ(loaded.items.size(), isSmall ? kSmallCount : kBigCount) << where.str();

        // A killed save may leave its own temporary file; the next saver has to remove it
        // before (or while) it saves, or thousands of kills leave thousands of files.
        std::vector<std::string> earlier;
        std::vector<std::string> fresh;
        for (const std::string& entry : test::FolderEntries(folder)) {
            if (entry != name) {
                (Contains(before, entry) ? earlier : fresh).push_back(entry);
            }
        }
        for (const std::string& entry : before) {
            tally.temporariesRemoved += entry != name && !Contains(earlier, entry) ? 1 : 0;
        }
        tally.withTemporary += earlier.empty() && fresh.empty() ? 0 : 1;
        ASSERT_LE(fresh.size(), 1u) << where.str() << ": one saver left " << Joined(fresh);
        ASSERT_TRUE(saved == 0 || earlier.empty())
            << where.str() << ": " << Joined(earlier)
            << " left by an earlier killed saver, still there after " << saved
            << " whole saves of a later one";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // One save that runs to its end leaves the schedule alone in its folder.
    const std::vector<std::string> afterKills = test::FolderEntries(folder);
    const auto last = test::RunSaver({"write", "small", path}, errorPath);
    EXPECT_EQ(last.exitCode, 0) << last.err;
    const std::vector<std::string> left = test::FolderEntries(folder);
    EXPECT_EQ(left, std::vector<std::string>{name})
        << "beside the schedule after a whole save: " << Joined(left);
    EXPECT_TRUE(TempFolder::ReadFile(path) == small);
    // Saves take milliseconds and the saver does nothing else, so nearly every kill lands
    // in one; none would mean the kills missed what this test is about.
    EXPECT_GT(tally.insideSmallSave + tally.insideBigSave, 0u);

    std::cout << "kills: " << kills << " (delays 0-" << maxDelayMs
              << " ms, KORA_CRASH_SEED=" << seed << ") in " << std::fixed << std::setprecision(1)
              << seconds << " s; "
              << "a small and a big save take " << round.count() << " ms here\n"
              << "file afterwards: small " << tally.onSmall << ", big " << tally.onBig << "\n"
              << "kills inside a save: small " << tally.insideSmallSave << ", big "
              << tally.insideBigSave
              << "; saves completed before the kills: " << tally.savesCompleted << "\n"
              << "temporary files: seen after " << tally.withTemporary << " kills, removed by "
              << "a later saver " << tally.temporariesRemoved << ", left after the last kill "
              << afterKills.size() - (Contains(afterKills, name) ? 1 : 0)
              << ", left after a whole save " << left.size() - (Contains(left, name) ? 1 : 0)
              << "\n";
}

} // namespace
} // namespace kora

/*
 * Helpers for tests that run the kora-save-torture program as a child process and look at what it
 * leaves behind. StartSaver forks and execs it with stdout on a pipe and stderr appended to a
 * file, optionally under a file-size limit. ReadLine and ReadRest read that pipe, and RunSaver
 * combines starting, draining, waiting and reading the error file into one result. TreeEntries
 * lists a folder for comparison. EnterPrivateMounts and ScopedMount let a test put a tmpfs or a
 * read-only bind mount over a folder inside a mount namespace of its own, and each ScopedMount
 * removes its mount when destroyed; EnterPrivateMounts has to come first.
 */
#include "tests/crash/CrashSupport.h"

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kora::test {

const std::string kSaver = std::string(KORA_BINARY_DIR) + "/kora-save-torture";

SaverProcess StartSaver(const std::vector<std::string>& arguments, const std::string& errorPath,
                        std::optional<rlim_t> fileSizeLimit) {
    // Everything the child needs is made before the fork: between fork and exec it may
    // only make system calls (the test process has other threads).
    std::vector<std::string> args{kSaver};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings held by args, so args must stay alive until execv; both live in
    // this frame.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    // O_CLOEXEC keeps both descriptors out of anything exec'd, here or from other threads. The
    // child's dup2 copies lose the flag, so the saver keeps only its new stdout and stderr.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const int errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (errorFd < 0) {
        throw std::runtime_error("cannot open " + errorPath);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        // SIGXFSZ is ignored so a write past the limit fails with EFBIG inside the saver instead
        // of killing it. Only the soft limit is lowered; the hard limit stays as read.
        if (fileSizeLimit) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignore, nullptr);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        // 127 reports a failed exec. _exit skips the parent's atexit handlers and stdio buffers,
        // which the child copied.
        _exit(127);
    }
    // The parent closes its write end so the pipe reaches end of file when the child exits;
    // otherwise ReadRest would block forever.
    close(pipeEnds[1]);
    close(errorFd);
    if (pid < 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("fork failed");
    }
    return SaverProcess{pid, pipeEnds[0]};
}

// Appends to buffered until it holds a newline or the deadline passes, returning false on timeout,
// poll failure or end of file. The line and any bytes after it stay in buffered for the caller to
// remove; if they are not removed, the next call returns true at once. The deadline is fixed up
// front, so EINTR retries never extend it.
bool ReadLine(int fd, std::string& buffered, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (buffered.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{fd, POLLIN, 0};
        // Waits only for the time left, in whole milliseconds; for example, 0.5 seconds allows 500
        // ms in total across all polls.
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffered.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

// Blocks until the writer closes or a read fails with an error other than EINTR, then returns
// everything read.
std::string ReadRest(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

SaverResult RunSaver(const std::vector<std::string>& arguments, const std::string& errorPath,
                     std::optional<rlim_t> fileSizeLimit) {
    // The file is removed first because StartSaver opens it with O_APPEND; this way err holds only
    // this run's output.
    std::filesystem::remove(errorPath);
    const SaverProcess saver = StartSaver(arguments, errorPath, fileSizeLimit);
    ReadRest(saver.output);
    close(saver.output);
    int status = 0;
    // Retries waitpid after a signal interrupts it, so the child is always reaped.
    while (waitpid(saver.pid, &status, 0) < 0 && errno == EINTR) {
    }
    SaverResult result;
    // A child ended by a signal gives -1, which no exit status from 0 to 255 can match.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = TempFolder::ReadFile(errorPath);
    return result;
}

// Paths are relative to folder and sorted, so the result does not depend on directory iteration
// order; subfolders and their contents are both listed.
std::vector<std::string> TreeEntries(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        paths.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string EnterPrivateMounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        // An empty result means success; otherwise the string gives the reason with the system
        // error text.
        return std::string("cannot have mounts of its own (unshare: ") + std::strerror(errno) + ")";
    }
    // Without this a mount here would still show in the namespace it came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make its mounts private (mount: ") + std::strerror(errno) + ")";
    }
    return {};
}

ScopedMount ScopedMount::Tmpfs(const std::string& folder, const std::string& size) {
    ScopedMount result;
    const std::string options = "size=" + size + ",mode=0700";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        result.error = std::string("cannot mount a tmpfs (") + std::strerror(errno) + ")";
        return result;
    }
    result.m_folder = folder;
    return result;
}

ScopedMount ScopedMount::ReadOnly(const std::string& folder) {
    ScopedMount result;
    // Binds the folder onto itself, then makes it read-only in a second remount, because MS_RDONLY
    // is not applied on the first bind call. m_folder is set between the two calls so the
    // destructor still removes the bind when the remount fails.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        result.error = std::string("cannot bind-mount the folder (") + std::strerror(errno) + ")";
        return result;
    }
    result.m_folder = folder;
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        result.error =
            std::string("cannot make the bind mount read-only (") + std::strerror(errno) + ")";
    }
    return result;
}

ScopedMount::ScopedMount(ScopedMount&& other) noexcept
    : error(std::move(other.error)), m_folder(std::move(other.m_folder)) {
    // Clearing the source's folder leaves a single owner, so the mount is detached once.
    other.m_folder.clear();
}

ScopedMount::~ScopedMount() {
    if (!m_folder.empty()) {
        // MNT_DETACH detaches the mount even while files under it are still open; its result is
        // not checked.
        umount2(m_folder.c_str(), MNT_DETACH);
    }
}

} // namespace kora::test

#include "store/AtomicFileWriter.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {
namespace {

std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p; returns 0 or errno.
int MakeFolders(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT) {
        return errno;
    }
    const std::string parent = ParentFolder(folder);
    if (parent != folder) {
        if (const int error = MakeFolders(parent); error != 0) {
            return error;
        }
    }
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

std::string ResolveLink(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
    }
    return path;
}

mode_t NewFileMode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename itself has already succeeded
        ::close(fd);
    }
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pid of a temporary "<base>.<pid>.XXXXXX" of `base`, or 0 for any other name.
pid_t TemporaryOwner(std::string_view name, std::string_view base) {
    if (name.size() < base.size() + 9 || name.substr(0, base.size()) != base ||
        name[base.size()] != '.' || name[name.size() - 7] != '.') {
        return 0;
    }
    const std::string_view digits = name.substr(base.size() + 1, name.size() - base.size() - 8);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') {
        return 0;
    }
    pid_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Temporaries of savers that were killed between linking and renaming. One whose saver
// still runs (another instance saving right now) is left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, base);
        if (owner <= 0 || owner == ::getpid()) {
            continue;
        }
        if (::kill(owner, 0) != 0 && errno == ESRCH) {
            struct stat info {};
            if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode)) {
                ::unlinkat(dirFd, entry->d_name, 0);
            }
        }
    }
    ::closedir(dir);
}

// Writes, sets the mode and flushes; returns 0 or errno.
int FillAndFlush(int fd, std::string_view bytes, mode_t mode) {
    if (::fchmod(fd, mode) != 0) {
        return errno;
    }
    if (const int error = WriteAll(fd, bytes); error != 0) {
        return error;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

std::string TemporaryTemplate(const std::string& path) {
    return path + "." + std::to_string(::getpid()) + ".XXXXXX";
}

// A named temporary from mkostemp, written and closed. Returns 0 or errno; `tempPath`
// names the file only when it exists.
int WriteNamedTemporary(const std::string& path, std::string_view bytes, std::string& tempPath) {
    tempPath = TemporaryTemplate(path);
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        tempPath.clear();
        return errno;
    }
    int error = FillAndFlush(fd, bytes, NewFileMode(path));
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// The same through an unnamed file that gets its name only once it is complete.
// Returns -1 when the file system or /proc cannot do this (use a named temporary),
// otherwise 0 or errno as above.
int WriteUnnamedTemporary(const std::string& path, const std::string& folder,
                          std::string_view bytes, std::string& tempPath) {
    tempPath.clear();
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : errno;
    }
    int error = FillAndFlush(fd, bytes, NewFileMode(path));
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Linking fails rather than replace a file, so a name already taken is tried again.
    for (int attempt = 0; error == 0 && attempt < 100; ++attempt) {
        std::string name = TemporaryTemplate(path);
        name.resize(name.size() - 6);
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < 6; ++i) {
            name += kLetters[::arc4random_uniform(sizeof kLetters - 1)];
        }
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath = name;
            break;
        }
        if (errno != EEXIST) {
            error = errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0 ? -1 : errno;
        }
    }
    if (error == 0 && tempPath.empty()) {
        error = EEXIST;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

} // namespace

std::optional<FileError> AtomicFileWriter::Write(const std::string& requestedPath,
                                                 std::string_view bytes) {
    const std::string path = ResolveLink(requestedPath);
    const std::string folder = ParentFolder(path);
    if (const int error = MakeFolders(folder); error != 0) {
        return FileError{requestedPath, error};
    }
    RemoveStaleTemporaries(folder, BaseName(path));
    std::string tempPath;
    int error = WriteUnnamedTemporary(path, folder, bytes, tempPath);
    if (error < 0) {
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
        error = WriteNamedTemporary(path, bytes, tempPath);
    }
    if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
        return FileError{requestedPath, error};
    }
    SyncFolder(folder);
    return std::nullopt;
}

} // namespace kora

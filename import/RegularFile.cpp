/*
 * Opens a path in two steps. The first is an O_PATH descriptor checked with fstat; the second
 * opens it for reading through /proc/self/fd. The result is refused unless both descriptors name
 * the same regular file, with the same device and inode. SystemText turns errno values into words
 * for Open and Read, and Read retries reads that a signal interrupted.
 */
#include "import/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {
namespace {

bool CheckRegular(const struct stat& info, std::string& error) {
    if (S_ISDIR(info.st_mode)) {
        error = RegularFile::SystemText(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return true;
}

} // namespace

RegularFile::~RegularFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::string RegularFile::SystemText(int error) {
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer); // GNU: the text, in or out of the buffer
}

bool RegularFile::Open(const std::string& path, std::string& error) {
    // O_PATH only locates the name, so a device or pipe is not acted on here; its stat is kept to
    // compare with the file actually opened.
    const int located = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    struct stat before {};
    if (located < 0 || ::fstat(located, &before) != 0) {
        error = SystemText(errno);
        if (located >= 0) {
            ::close(located);
        }
        return false;
    }
    if (!CheckRegular(before, error)) {
        ::close(located);
        return false;
    }
    // O_NONBLOCK keeps the open itself from waiting, as on a FIFO; O_NOCTTY keeps a terminal from
    // becoming the controlling terminal.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    std::string viaProc = "/proc/self/fd/";
    viaProc += std::to_string(located);
    m_fd = ::open(viaProc.c_str(), kFlags);
    // Reopening by name happens only when the /proc open failed with ENOENT and /proc/self/fd
    // cannot be searched; the inode check below then refuses a name that now leads elsewhere.
    if (m_fd < 0 && errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0) {
        m_fd = ::open(path.c_str(), kFlags); // no /proc: by name
    }
    // Saved before close, which may change errno, so the open's own reason is the one reported.
    const int openError = errno;
    ::close(located);
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        error = SystemText(m_fd < 0 ? openError : errno);
        return false;
    }
    if (!CheckRegular(info, error)) {
        return false;
    }
    // The second open may reach another file, for example after a rename or through the by-name
    // fallback. Matching device and inode shows it is the file checked before.
    if (info.st_dev != before.st_dev || info.st_ino != before.st_ino) {
        error = "replaced by another file while it was opened";
        return false;
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool RegularFile::Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) {
    for (;;) {
        // A zero-byte result, at end of file or for size 0, returns true with got 0.
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return true;
        }
        if (errno != EINTR) {
            error = SystemText(errno);
            return false;
        }
    }
}

} // namespace kora

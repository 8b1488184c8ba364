#include "store/ScheduleStream.h"

#include "store/ArchiveError.h"
#include "store/ArchiveReader.h"
#include "store/FileError.h"
#include "store/ScheduleParser.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {
ScheduleStream::~ScheduleStream() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int ScheduleStream::OpenScheduleFile(const std::string& path, ScheduleLoadResult& failure,
                                     std::uint64_t& size) {
    // Non-blocking, so that opening a named pipe cannot hang; regular files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure.outcome = ScheduleLoadResult::notOpened;
        failure.missing = errno == ENOENT;
        // A file the system will not let this user read is still somebody's schedule.
        failure.damaged = errno == EACCES || errno == EPERM || errno == EIO;
        failure.message = FileError{path, errno}.Message();
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A folder, pipe or device is not a schedule (and a device may never end).
        failure.outcome = ScheduleLoadResult::notOpened;
        failure.message = FileError{path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL}.Message();
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

ScheduleLoadResult ScheduleStream::Open(const std::string& path) {
    ScheduleLoadResult result;
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_path = path;
    m_fd = OpenScheduleFile(path, result, m_size);
    if (m_fd >= 0) {
        result.outcome = ScheduleLoadResult::loaded;
    }
    return result;
}

// Moves the bytes from `keepFrom` to the front and reads more after them, growing the
// buffer when they fill it. False at the end of the file or on an error (`error` set).
bool ScheduleStream::Fill(std::size_t keepFrom, int& error) {
    std::memmove(m_buffer.data(), m_buffer.data() + keepFrom, m_used - keepFrom);
    m_used -= keepFrom;
    if (m_used == m_buffer.size()) {
        m_buffer.resize(m_buffer.size() * 2);
    }
    bool grew = false;
    while (m_used < m_buffer.size()) {
        const ssize_t got = ::pread(m_fd, m_buffer.data() + m_used, m_buffer.size() - m_used,
                                    static_cast<off_t>(m_offset));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        if (got == 0) {
            m_size = m_offset; // the file is shorter than it was: it ends here
            break;
        }
        m_used += static_cast<std::size_t>(got);
        m_offset += static_cast<std::uint64_t>(got);
        grew = true;
    }
    return grew;
}

ScheduleLoadResult ScheduleStream::ForEach(const Visitor& visit) {
    ScheduleLoadResult result;
    result.outcome = ScheduleLoadResult::unreadable;
    if (m_fd < 0) {
        result.outcome = ScheduleLoadResult::notOpened;
        result.message = FileError{m_path, EBADF}.Message();
        return result;
    }
    m_offset = 0;
    m_used = 0;
    try {
        if (m_buffer.size() != m_windowBytes) {
            m_buffer.assign(m_windowBytes, 0); // a window grown for a large event shrinks back
        }
        int error = 0;
        Fill(0, error);
        if (error != 0) {
            result.message = FileError{m_path, error}.Message();
            return result;
        }
        if (m_used == 0) {
            result.outcome = ScheduleLoadResult::loaded; // an empty file: no events
            return result;
        }
        ScheduleParser parser;
        ScheduleEventView event;
        std::size_t at = 0; // where the next piece starts in the buffer
        std::uint64_t count = 0;
        bool haveCount = false;
        std::uint64_t done = 0;
        while (!haveCount || done < count) {
            const std::uint64_t more = m_size > m_offset ? m_size - m_offset : 0;
            ArchiveReader in(m_buffer.data() + at, m_used - at, more);
            try {
                if (!haveCount) {
                    count = parser.ReadCount(in);
                    haveCount = true;
                } else {
                    parser.ReadEvent(in, event);
                    visit(event);
                    ++done;
                }
                at = static_cast<std::size_t>(in.Position() - m_buffer.data());
            } catch (const ArchiveNeedMore&) {
                if (!Fill(at, error)) {
                    if (error != 0) {
                        result.message = FileError{m_path, error}.Message();
                        return result;
                    }
                    // The file ended early: read it once more to have the reader say so.
                }
                at = 0;
            }
        }
        result.outcome = ScheduleLoadResult::loaded;
    } catch (...) {
        result.message = ArchiveError::MessageOfCurrentException();
    }
    return result;
}

} // namespace kora

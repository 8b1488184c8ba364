#include "recording/files/RecordingFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kora::recording {
namespace {

std::string SystemText(int error) {
    return std::generic_category().message(error);
}

// "name", then "stem-2.ts", "stem-3.ts"...
std::string Numbered(const std::string& name, int number) {
    if (number == 1) {
        return name;
    }
    const std::size_t dot = name.rfind('.');
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + "-" + std::to_string(number) + name.substr(cut);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Renames without replacing; false with errno EEXIST when the target is taken.
bool RenameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without it: a second link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // Without links either (FAT): the check and the rename are not one step there.
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::optional<RecordingFile> RecordingFile::Create(const std::string& folder,
                                                   const std::string& name, std::string& error) {
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string final = folder + "/" + Numbered(name, number);
        if (Exists(final)) {
            continue;
        }
        const std::string part = final + ".part";
        const int fd =
            ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            return RecordingFile(fd, folder, name, number, part);
        }
        if (errno != EEXIST) {
            error = part + ": " + SystemText(errno);
            return std::nullopt;
        }
    }
    error = folder + "/" + name + ": " + std::to_string(kMaxNumber) +
            " files of that name are there already";
    return std::nullopt;
}

RecordingFile::RecordingFile(RecordingFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_folder(std::move(other.m_folder)),
      m_name(std::move(other.m_name)), m_number(other.m_number), m_part(std::move(other.m_part)) {}

RecordingFile& RecordingFile::operator=(RecordingFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        m_number = other.m_number;
        m_part = std::move(other.m_part);
    }
    return *this;
}

RecordingFile::~RecordingFile() {
    Close();
}

void RecordingFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool RecordingFile::Empty() const {
    struct stat info {};
    return m_fd >= 0 && ::fstat(m_fd, &info) == 0 && info.st_size == 0;
}

bool RecordingFile::DiscardEmpty(std::string& error) {
    if (!Empty()) {
        return false;
    }
    Close();
    if (::unlink(m_part.c_str()) != 0 && errno != ENOENT) {
        error = m_part + ": " + SystemText(errno);
        return false;
    }
    return true;
}

std::optional<std::string> RecordingFile::Finish(std::string& error) {
    if (m_fd >= 0) {
        const bool synced = ::fsync(m_fd) == 0 || errno == EINVAL; // EINVAL: a pipe or the like
        const int syncError = errno;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed) {
            error = m_part + ": " + SystemText(synced ? errno : syncError);
            return std::nullopt;
        }
    }
    // The name it was made for, unless that was taken meanwhile; then the next that no
    // other recording is being written for.
    for (int number = m_number; number <= kMaxNumber; ++number) {
        const std::string final = m_folder + "/" + Numbered(m_name, number);
        if (number != m_number && Exists(final + ".part")) {
            continue;
        }
        if (RenameNew(m_part, final)) {
            return final;
        }
        if (errno != EEXIST) {
            error = m_part + ": " + SystemText(errno);
            return std::nullopt;
        }
    }
    error = m_part + ": no free name left beside it; the recording keeps this name";
    return std::nullopt;
}

} // namespace kora::recording

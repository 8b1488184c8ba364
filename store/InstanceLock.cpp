#include "store/InstanceLock.h"

#include "store/FileError.h"
#include "store/XdgFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace kora {

std::string InstanceLock::DefaultPath() {
    return XdgFolders::BesideSchedule(kFileName);
}

InstanceLock::Result InstanceLock::TryAcquire(std::string& why) {
    if (m_fd >= 0) {
        return Result::acquired;
    }
    // A first start on a new account: the data folder may not be there yet.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        why = FileError{m_path, errno}.Message().English();
        return Result::failed;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return Result::taken;
        }
        why = FileError{m_path, error}.Message().English();
        return Result::failed;
    }
    m_fd = fd;
    return Result::acquired;
}

void InstanceLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor lets the lock go
        m_fd = -1;
    }
}

} // namespace kora

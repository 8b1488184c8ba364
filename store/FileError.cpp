#include "store/FileError.h"

#include <cerrno>
#include <cstring>

namespace kora {

std::string FileError::Message() const {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "Access to " + path + " was denied.";
    case ENOENT:
        return path + " was not found.";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return path + " contains an invalid path.";
    case EMFILE:
    case ENFILE:
        return path + " could not be opened because there are too many open files.";
    case EIO:
        return "A hardware I/O error was reported while accessing " + path + ".";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full while accessing " + path + ".";
    default:
        break;
    }
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in the buffer.
    const char* reason = strerror_r(error, buffer, sizeof buffer);
    return "An error occurred while accessing " + path + ": " + reason + ".";
}

} // namespace kora

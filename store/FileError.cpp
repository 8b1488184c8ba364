#include "store/FileError.h"

#include <cerrno>
#include <cstring>

namespace kora {

Text FileError::Message() const {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return KORA_TEXT("kora::FileError", "Access to %1 was denied.").Arg(path);
    case ENOENT:
        return KORA_TEXT("kora::FileError", "%1 was not found.").Arg(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return KORA_TEXT("kora::FileError", "%1 contains an invalid path.").Arg(path);
    case EMFILE:
    case ENFILE:
        return KORA_TEXT("kora::FileError",
                         "%1 could not be opened because there are too many open files.")
            .Arg(path);
    case EIO:
        return KORA_TEXT("kora::FileError", "A hardware I/O error was reported while accessing %1.")
            .Arg(path);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return KORA_TEXT("kora::FileError", "Disk full while accessing %1.").Arg(path);
    default:
        break;
    }
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in the buffer.
    const char* reason = strerror_r(error, buffer, sizeof buffer);
    return KORA_TEXT("kora::FileError", "An error occurred while accessing %1: %2.")
        .Arg(path)
        .Arg(reason);
}

} // namespace kora

/*
 * Loads the web token from its file, or makes it when the file is absent. LoadOrCreate opens
 * without following links or blocking, then Read checks the opened file's kind, owner and mode
 * before reading it. A missing file gets a fresh Random value, written with O_EXCL at mode 0600.
 * Random hex-encodes bytes from getrandom, and Matches compares in time that does not depend on
 * where strings differ. Failures become a sentence in `why`, never an exception.
 */
#include "web/WebToken.h"

#include "store/XdgFolders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kora::web {
namespace {

// Exactly 64 lowercase hex digits, the form Random writes; uppercase digits are refused.
bool IsToken(const std::string& text) {
    if (text.size() != 2 * WebToken::kRandomBytes) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a file";
}

std::string Errno(const std::string& path, const char* doing) {
    return path + ": cannot " + doing + " the token file: " + std::strerror(errno);
}

std::optional<std::string> Read(int fd, const std::string& path, std::string& why) {
    struct stat info {};
    // fstat on the descriptor already open, so the checks below concern the same file that is then
    // read.
    if (::fstat(fd, &info) != 0) {
        why = Errno(path, "read");
        return std::nullopt;
    }
    // Looked at before a byte is read: a named pipe or a device would never end a read.
    if (!S_ISREG(info.st_mode)) {
        why = path + " is not a regular file (" + KindOf(info.st_mode) +
              "); remove it, and kora-web makes a new token";
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid()) {
        why = path + " is not a file of yours; remove it, and kora-web makes a new token";
        return std::nullopt;
    }
    // Any group or other permission bit refuses the file: 0644 & 077 is 044, while 0600 & 077 is
    // 0.
    if ((info.st_mode & 077) != 0) {
        why = path + " can be read by others, so the token may be known: remove the file, " +
              "and kora-web makes a new token that only you can read";
        return std::nullopt;
    }
    // Two bytes beyond the 64 digits leave room for "\r\n". A single read takes at most 66 bytes,
    // so longer content fails IsToken below.
    char buffer[2 * WebToken::kRandomBytes + 2] = {};
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
        why = Errno(path, "read");
        return std::nullopt;
    }
    std::string text(buffer, static_cast<std::size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (!IsToken(text)) {
        why = path + " holds no token; remove it, and kora-web makes a new one";
        return std::nullopt;
    }
    return text;
}

} // namespace

std::string WebToken::DefaultPath() {
    return XdgFolders::ConfigFolder() + "/Koravia/" + kFileName;
}

std::string WebToken::Random(std::size_t bytes) {
    std::string raw(bytes, '\0');
    std::size_t filled = 0;
    while (filled < bytes) {
        // getrandom may fill fewer bytes than asked or be interrupted; the loop carries on from
        // `filled` until every byte is there.
        const ssize_t got = ::getrandom(raw.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Without the kernel's random source there is no secret to be had.
            throw std::runtime_error(std::string("no random bytes: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes);
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        // High nibble first: a byte 0xA7 gives "a7", so `bytes` bytes give 2 * bytes digits.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool WebToken::Matches(std::string_view given, std::string_view token) {
    if (given.size() != token.size()) {
        return false;
    }
    // Every byte is visited, whatever position differs first; only a length mismatch returns
    // early.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        differ |= static_cast<unsigned char>(given[i] ^ token[i]);
    }
    return differ == 0;
}

std::optional<std::string> WebToken::LoadOrCreate(const std::string& path, std::string& why) {
    why.clear();
    // Without blocking, so that a named pipe cannot hold the open up; never a link, never
    // a terminal of ours.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        auto token = Read(fd, path, why);
        ::close(fd);
        return token;
    }
    if (errno != ENOENT) {
        // ELOOP comes from O_NOFOLLOW meeting a link, ENXIO from opening something such as a
        // socket; only ENOENT goes on to make a token.
        why = errno == ELOOP
                  ? path + " is a symbolic link; remove it, and kora-web makes a new token"
              : errno == ENXIO
                  ? path + " is not a regular file (a socket or a device); remove it, and " +
                        "kora-web makes a new token"
                  : Errno(path, "open");
        return std::nullopt;
    }
    std::error_code error;
    // Makes the folder if it is missing; a failure here shows up as the creating open below
    // failing with its own errno.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string token;
    try {
        token = Random(kRandomBytes);
    } catch (const std::exception& failure) {
        why = failure.what();
        return std::nullopt;
    }
    // Made with its final mode, never wider for a moment; a file made meanwhile by another
    // start is read instead.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            // Another start made the file between the two opens; calling again reads it through
            // the first branch.
            return LoadOrCreate(path, why);
        }
        why = Errno(path, "make");
        return std::nullopt;
    }
    const std::string line = token + "\n";
    const bool written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
        ::fsync(fd) == 0;
    // Saved because close may change errno before the message is built.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        errno = writeErrno;
        why = Errno(path, "write");
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return token;
}

} // namespace kora::web

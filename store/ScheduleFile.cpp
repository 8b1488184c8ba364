#include "store/ScheduleFile.h"

#include "store/ArchiveError.h"
#include "store/AtomicFileWriter.h"
#include "store/ScheduleReader.h"
#include "store/ScheduleStream.h"
#include "store/ScheduleWriter.h"
#include "store/XdgFolders.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {
namespace {

// Reads to the end of the file; returns 0 or errno.
int ReadAll(int fd, std::size_t sizeHint, std::string& out) {
    out.resize(sizeHint + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            out.resize(out.size() * 2);
        }
        const ssize_t got = ::read(fd, out.data() + used, out.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    out.resize(used);
    return 0;
}

} // namespace

ScheduleLoadResult ScheduleFile::Load(const std::string& path) {
    ScheduleLoadResult result;
    std::uint64_t size = 0;
    const int fd = ScheduleStream::OpenScheduleFile(path, result, size);
    if (fd < 0) {
        return result;
    }
    std::string bytes;
    int error = 0;
    try {
        error = ReadAll(fd, static_cast<std::size_t>(size), bytes);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        result.outcome = ScheduleLoadResult::unreadable;
        result.message = Text(ArchiveError::kContext, ArchiveError::kFailedToOpenDocument);
        return result;
    }
    ::close(fd);
    if (error != 0) {
        result.outcome = ScheduleLoadResult::unreadable;
        result.damaged = true;
        result.message = FileError{path, error}.Message();
        return result;
    }
    ScheduleReadResult read = ScheduleReader::Read(bytes);
    if (!read.ok) {
        result.outcome = ScheduleLoadResult::unreadable;
        result.damaged = true;
        result.kept = std::move(read.kept);
        result.message = std::move(read.message);
        return result;
    }
    result.outcome = ScheduleLoadResult::loaded;
    result.items = std::move(read.items);
    return result;
}

std::optional<Text> ScheduleFile::Save(const std::string& path, const CItemArray& items) {
    std::string bytes;
    try {
        bytes = ScheduleWriter::Write(items);
    } catch (const std::exception&) {
        return Text("kora::ScheduleFile", kFailedToSave);
    }
    if (const auto failure = AtomicFileWriter::Write(path, bytes)) {
        return failure->Message();
    }
    return std::nullopt;
}

std::optional<std::string> ScheduleFile::SetAside(const std::string& path, Text& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Never over an earlier copy: a second damaged file within the same second gets a
    // number.
    for (int number = 1; number < 100; ++number) {
        std::string aside = path + ".damaged-" + stamp;
        if (number > 1) {
            aside += '-';
            aside += std::to_string(number);
        }
        struct stat existing {};
        if (::lstat(aside.c_str(), &existing) == 0) {
            continue;
        }
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            why = FileError{path, errno}.Message();
            return std::nullopt;
        }
        return aside;
    }
    why = FileError{path, EEXIST}.Message();
    return std::nullopt;
}

std::string ScheduleFile::ScheduleFilePath() {
    return XdgFolders::ScheduleFilePath();
}

} // namespace kora

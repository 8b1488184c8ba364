#include "store/RecordingJournal.h"

#include "core/JsonText.h"
#include "store/AtomicFileWriter.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {

RecordingJournal::RecordingJournal(std::string path, std::size_t limit)
    : m_path(std::move(path)), m_limit(limit) {}

std::string RecordingJournal::Json(const Entry& entry) {
    return "{\"time\":" + std::to_string(entry.time) +
           ",\"outcome\":" + JsonText::Quote(entry.outcome) +
           ",\"station\":" + JsonText::Quote(entry.station) +
           ",\"title\":" + JsonText::Quote(entry.title) +
           ",\"start\":" + JsonText::Quote(entry.start) + ",\"end\":" + JsonText::Quote(entry.end) +
           ",\"reason\":" + JsonText::Quote(entry.reason) + "}";
}

std::vector<std::string> RecordingJournal::Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool RecordingJournal::Append(const Entry& entry) {
    const std::string line = Json(entry) + "\n";
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    struct stat info {};
    const bool tooLong =
        ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > m_limit;
    ::close(fd);
    if (tooLong) {
        // Keep the newest lines that fill half the limit.
        const std::vector<std::string> lines = Lines();
        std::string kept;
        std::size_t size = 0;
        std::size_t first = lines.size();
        while (first > 0 && size + lines[first - 1].size() + 1 <= m_limit / 2) {
            size += lines[--first].size() + 1;
        }
        for (std::size_t i = first; i < lines.size(); ++i) {
            kept += lines[i] + "\n";
        }
        AtomicFileWriter::Write(m_path, kept);
    }
    return written;
}

} // namespace kora

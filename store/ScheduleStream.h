#pragma once

#include "core/IScheduleStorage.h"
#include "store/ScheduleEventView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kora {

// Reads a schedule file event by event in windows of the file, so that what it holds
// stays small whatever the file's size (for printing a schedule while it is read).
// The file is opened once; each ForEach reads it from its start again.
//
// Error contract: never throws for bad files or file-system failures. Open and ForEach
// report exactly as ScheduleFile::Load does: notOpened with the file error's sentence
// (`missing` for ENOENT; a folder, pipe or device is refused), unreadable with the file
// error's sentence for a failed read or with the reader's message ("Unexpected file
// format.", "Failed to open document.") for a malformed file. A malformed file is found
// only where it goes wrong: the events before it have been visited.
class ScheduleStream {
public:
    using Visitor = std::function<void(const ScheduleEventView&)>;

    static constexpr std::size_t kDefaultWindowBytes = 256 * 1024;

    // The window grows beyond its first size only for an event larger than it.
    explicit ScheduleStream(std::size_t windowBytes = kDefaultWindowBytes)
        : m_windowBytes(windowBytes < 16 ? 16 : windowBytes) {}
    ~ScheduleStream();
    ScheduleStream(const ScheduleStream&) = delete;
    ScheduleStream& operator=(const ScheduleStream&) = delete;

    // `outcome` is loaded when the file is open (`items` stays empty).
    ScheduleLoadResult Open(const std::string& path);
    // Visits every event in file order; `outcome` loaded when the whole file was read.
    ScheduleLoadResult ForEach(const Visitor& visit);

    // Opens the file and hands every descriptor-opening failure back the same way.
    // Returns the descriptor, or -1 with `failure` filled in.
    static int OpenScheduleFile(const std::string& path, ScheduleLoadResult& failure,
                                std::uint64_t& size);

private:
    bool Fill(std::size_t keepFrom, int& error);

    std::size_t m_windowBytes;
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_offset = 0; // of the file, just after the buffer's bytes
    std::vector<unsigned char> m_buffer;
    std::size_t m_used = 0;
};

} // namespace kora

#pragma once

#include "fuzz/FuzzExpect.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

// A file in memory that a reader opens by its path, rewritten for every input: the
// readers under test take paths, and a memory file keeps the disk out of the fuzzing.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : m_fd(memfd_create(name, MFD_CLOEXEC)) {
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The file holds `bytes` and nothing else.
    void Write(std::string_view bytes) const {
        FUZZ_EXPECT(ftruncate(m_fd, 0) == 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote =
                pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            FUZZ_EXPECT(wrote > 0);
            done += static_cast<std::size_t>(wrote);
        }
    }

    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

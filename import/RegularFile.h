#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kora {

// A regular file opened for reading, and nothing else: opening a device can act (rewind a
// tape) and opening a named pipe can block, so the name is first resolved to a descriptor
// that opens nothing (O_PATH), its type checked, and only then the file itself opened
// through that descriptor.
//
// Error contract: nothing throws; Open and Read give false and a reason in words ("No such
// file or directory", "not a regular file").
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool Open(const std::string& path, std::string& error);
    // Up to `size` bytes into `buffer`; `got` is 0 at the end of the file.
    bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error);
    // The size when it was opened.
    std::uint64_t Size() const { return m_size; }

    static std::string SystemText(int error);

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

} // namespace kora

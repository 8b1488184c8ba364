#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kora {

// Appends the archive's little-endian primitives to a byte buffer. Writing to memory
// cannot fail except for running out of memory (std::bad_alloc) or a text or count too
// long for the format (std::length_error).
class ArchiveWriter {
public:
    explicit ArchiveWriter(std::string& out) : m_out(out) {}

    void WriteWord(std::uint16_t value);
    void WriteDword(std::uint32_t value);
    void WriteInt(std::int32_t value);
    void WriteDouble(double value);
    void WriteBytes(std::string_view bytes) { m_out.append(bytes); }
    // WORD when below 0xFFFF, otherwise WORD 0xFFFF and the DWORD.
    void WriteCount(std::uint64_t count);
    // Always the single-byte form: its length prefix, then its bytes.
    void WriteText(std::string_view text);

private:
    template <typename T>
    void WriteLittleEndian(T value);

    std::string& m_out;
};

} // namespace kora

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kora {

// Reads the archive's little-endian primitives from a byte range in memory. Every read
// checks the bytes left first: a value cut off by the end raises
// ArchiveError(endOfFile), and a text whose claimed length exceeds what is left is
// refused before anything is allocated for it. Nothing is read past the end.
class ArchiveReader {
public:
    ArchiveReader(const unsigned char* data, std::size_t size) : m_pos(data), m_end(data + size) {}

    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_pos); }

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadDword();
    std::uint64_t ReadQword();
    std::int32_t ReadInt();
    double ReadDouble();
    std::uint64_t ReadCount();
    // A length-prefixed text in its single-byte or UTF-16 form, as UTF-8. The text ends
    // at its first zero character. Lengths over 2^31 - 1 raise lengthOverLimit.
    std::string ReadText();
    // Exactly `count` raw bytes.
    std::string ReadBytes(std::size_t count);

private:
    void Require(std::size_t count) const;
    template <typename T>
    T ReadLittleEndian();

    const unsigned char* m_pos;
    const unsigned char* m_end;
};

} // namespace kora

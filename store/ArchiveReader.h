#pragma once

#include "store/ArchiveError.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kora {

// The source holds `bytes` more than the buffer in hand: refill and read the value again.
// Only a reader told that its source goes on beyond the buffer raises it.
struct ArchiveNeedMore {
    std::size_t bytes;
};

// Reads the archive's little-endian primitives from a byte range in memory, which may be
// a window of a longer source (`moreInSource` bytes follow it). Every read checks the
// bytes left first: a value cut off by the end of the source raises
// ArchiveError(endOfFile), one cut off only by the end of the window ArchiveNeedMore;
// a text whose claimed length exceeds what the source has left is refused before
// anything is allocated for it. Nothing is read past the end of the window.
// The primitives are inline: a schedule of 100,000 events makes a million of them.
class ArchiveReader {
public:
    ArchiveReader(const unsigned char* data, std::size_t size, std::uint64_t moreInSource = 0)
        : m_pos(data), m_end(data + size), m_more(moreInSource) {}

    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_pos); }
    std::uint64_t RemainingInSource() const { return Remaining() + m_more; }
    const unsigned char* Position() const { return m_pos; }

    std::uint8_t ReadByte() { return ReadLittleEndian<std::uint8_t>(); }
    std::uint16_t ReadWord() { return ReadLittleEndian<std::uint16_t>(); }
    std::uint32_t ReadDword() { return ReadLittleEndian<std::uint32_t>(); }
    std::uint64_t ReadQword() { return ReadLittleEndian<std::uint64_t>(); }
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadDword()); }
    double ReadDouble() { return std::bit_cast<double>(ReadQword()); }
    std::uint64_t ReadCount() {
        const std::uint16_t word = ReadWord();
        return word != 0xFFFF ? word : ReadDword();
    }
    // A length-prefixed text in its single-byte or UTF-16 form, as UTF-8. The text ends
    // at its first zero character. Lengths over 2^31 - 1 raise lengthOverLimit.
    std::string ReadText() {
        std::string scratch;
        const std::string_view text = ReadTextView(scratch);
        return text.data() == scratch.data() ? std::move(scratch) : std::string(text);
    }
    // The same without a copy: the view points into the buffer, or into `scratch` for a
    // UTF-16 text. It stays good while both do.
    std::string_view ReadTextView(std::string& scratch);
    // Exactly `count` raw bytes.
    std::string ReadBytes(std::size_t count) {
        Require(count);
        std::string bytes(reinterpret_cast<const char*>(m_pos), count);
        m_pos += count;
        return bytes;
    }

private:
    void Require(std::size_t count) const {
        if (Remaining() < count) [[unlikely]] {
            Short(count);
        }
    }
    [[noreturn]] void Short(std::uint64_t count) const;

    template <typename T>
    T ReadLittleEndian() {
        Require(sizeof(T));
        T value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, m_pos, sizeof(T));
        } else {
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                value |= static_cast<T>(static_cast<T>(m_pos[i]) << (8 * i));
            }
        }
        m_pos += sizeof(T);
        return value;
    }

    const unsigned char* m_pos;
    const unsigned char* m_end;
    std::uint64_t m_more;
};

} // namespace kora

#include "store/ArchiveReader.h"

#include "store/ArchiveError.h"
#include "store/Utf16.h"

#include <bit>
#include <cstring>

namespace kora {

void ArchiveReader::Require(std::size_t count) const {
    if (Remaining() < count) {
        throw ArchiveError(ArchiveError::endOfFile);
    }
}

template <typename T>
T ArchiveReader::ReadLittleEndian() {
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

std::uint8_t ArchiveReader::ReadByte() {
    return ReadLittleEndian<std::uint8_t>();
}

std::uint16_t ArchiveReader::ReadWord() {
    return ReadLittleEndian<std::uint16_t>();
}

std::uint32_t ArchiveReader::ReadDword() {
    return ReadLittleEndian<std::uint32_t>();
}

std::uint64_t ArchiveReader::ReadQword() {
    return ReadLittleEndian<std::uint64_t>();
}

std::int32_t ArchiveReader::ReadInt() {
    return static_cast<std::int32_t>(ReadDword());
}

double ArchiveReader::ReadDouble() {
    return std::bit_cast<double>(ReadQword());
}

std::uint64_t ArchiveReader::ReadCount() {
    const std::uint16_t word = ReadWord();
    return word != 0xFFFF ? word : ReadDword();
}

std::string ArchiveReader::ReadText() {
    bool utf16 = false;
    std::uint64_t length = ReadByte();
    if (length == 0xFF) {
        std::uint16_t word = ReadWord();
        if (word == 0xFFFE) {
            // The UTF-16 mark: the prefix starts over, and 0xFFFE is now a plain length.
            utf16 = true;
            length = ReadByte();
            word = length == 0xFF ? ReadWord() : static_cast<std::uint16_t>(length);
        }
        length = word;
        if (word == 0xFFFF) {
            length = ReadDword();
            if (length == 0xFFFFFFFFu) {
                length = ReadQword();
                if (length > 0x7FFFFFFFu) {
                    throw ArchiveError(ArchiveError::lengthOverLimit);
                }
            }
        }
    }
    const std::uint64_t unitSize = utf16 ? 2 : 1;
    if (length > Remaining() / unitSize) {
        throw ArchiveError(ArchiveError::endOfFile);
    }
    const std::size_t byteCount = static_cast<std::size_t>(length * unitSize);
    const unsigned char* begin = m_pos;
    m_pos += byteCount;
    if (utf16) {
        return Utf16LeToUtf8(begin, static_cast<std::size_t>(length));
    }
    const void* zero = std::memchr(begin, 0, byteCount);
    const std::size_t kept =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - begin)
                        : byteCount;
    return std::string(reinterpret_cast<const char*>(begin), kept);
}

std::string ArchiveReader::ReadBytes(std::size_t count) {
    Require(count);
    std::string bytes(reinterpret_cast<const char*>(m_pos), count);
    m_pos += count;
    return bytes;
}

} // namespace kora

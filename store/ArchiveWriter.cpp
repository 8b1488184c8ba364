#include "store/ArchiveWriter.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace kora {

template <typename T>
void ArchiveWriter::WriteLittleEndian(T value) {
    char bytes[sizeof(T)];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &value, sizeof(T));
    } else {
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<char>(value >> (8 * i));
        }
    }
    m_out.append(bytes, sizeof(T));
}

void ArchiveWriter::WriteWord(std::uint16_t value) {
    WriteLittleEndian(value);
}

void ArchiveWriter::WriteDword(std::uint32_t value) {
    WriteLittleEndian(value);
}

void ArchiveWriter::WriteInt(std::int32_t value) {
    WriteLittleEndian(static_cast<std::uint32_t>(value));
}

void ArchiveWriter::WriteDouble(double value) {
    WriteLittleEndian(std::bit_cast<std::uint64_t>(value));
}

void ArchiveWriter::WriteCount(std::uint64_t count) {
    if (count < 0xFFFF) {
        WriteWord(static_cast<std::uint16_t>(count));
        return;
    }
    if (count > 0xFFFFFFFFu) {
        throw std::length_error("too many entries for the schedule file");
    }
    WriteWord(0xFFFF);
    WriteDword(static_cast<std::uint32_t>(count));
}

void ArchiveWriter::WriteText(std::string_view text) {
    const std::size_t length = text.size();
    if (length < 0xFF) {
        m_out.push_back(static_cast<char>(length));
    } else if (length < 0xFFFE) {
        // 0xFFFE after the 0xFF byte would announce a UTF-16 text, so it takes the long form.
        m_out.push_back('\xFF');
        WriteWord(static_cast<std::uint16_t>(length));
    } else if (length < 0xFFFFFFFFu) {
        m_out.push_back('\xFF');
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(length));
    } else {
        throw std::length_error("text too long for the schedule file");
    }
    m_out.append(text);
}

} // namespace kora

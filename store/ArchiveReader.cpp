#include "store/ArchiveReader.h"

#include "store/Utf16.h"

namespace kora {

void ArchiveReader::Short(std::uint64_t count) const {
    if (count <= RemainingInSource()) {
        throw ArchiveNeedMore{static_cast<std::size_t>(count - Remaining())};
    }
    throw ArchiveError(ArchiveError::endOfFile);
}

std::string_view ArchiveReader::ReadTextView(std::string& scratch) {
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
    if (length > RemainingInSource() / unitSize) {
        throw ArchiveError(ArchiveError::endOfFile);
    }
    const std::size_t byteCount = static_cast<std::size_t>(length * unitSize);
    Require(byteCount);
    const unsigned char* begin = m_pos;
    m_pos += byteCount;
    if (utf16) {
        scratch = Utf16LeToUtf8(begin, static_cast<std::size_t>(length));
        return scratch;
    }
    const void* zero = std::memchr(begin, 0, byteCount);
    const std::size_t kept =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - begin)
                        : byteCount;
    return {reinterpret_cast<const char*>(begin), kept};
}

} // namespace kora

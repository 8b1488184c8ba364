#include "store/ArchiveError.h"

namespace kora {

ArchiveError::ArchiveError(Kind kind) : std::runtime_error(Message(kind)), m_kind(kind) {}

std::string ArchiveError::Message(Kind kind) {
    return kind == lengthOverLimit ? kFailedToOpenDocument : kUnexpectedFileFormat;
}

} // namespace kora

#include "store/ArchiveError.h"

#include <new>

namespace kora {

ArchiveError::ArchiveError(Kind kind) : std::runtime_error(Message(kind)), m_kind(kind) {}

std::string ArchiveError::Message(Kind kind) {
    return kind == lengthOverLimit ? kFailedToOpenDocument : kUnexpectedFileFormat;
}

std::string ArchiveError::MessageOfCurrentException() {
    try {
        throw;
    } catch (const ArchiveError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return kFailedToOpenDocument;
    } catch (const std::length_error&) {
        return kFailedToOpenDocument;
    }
}

} // namespace kora

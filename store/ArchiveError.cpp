#include "store/ArchiveError.h"

#include <new>

namespace kora {

ArchiveError::ArchiveError(Kind kind) : std::runtime_error(Message(kind)), m_kind(kind) {}

const char* ArchiveError::Message(Kind kind) {
    return kind == lengthOverLimit ? kFailedToOpenDocument : kUnexpectedFileFormat;
}

Text ArchiveError::MessageOfCurrentException() {
    try {
        throw;
    } catch (const ArchiveError& error) {
        return Text(kContext, Message(error.kind()));
    } catch (const std::bad_alloc&) {
        return Text(kContext, kFailedToOpenDocument);
    } catch (const std::length_error&) {
        return Text(kContext, kFailedToOpenDocument);
    }
}

} // namespace kora

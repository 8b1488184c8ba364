#pragma once

#include "core/Text.h"

#include <stdexcept>
#include <string>

namespace kora {

// Why an archive could not be read. Only the schedule reader raises it, and it never
// leaves the reader: callers get the user-facing text of Message().
class ArchiveError : public std::runtime_error {
public:
    enum Kind {
        endOfFile,       // the data ends inside a value
        badIndex,        // a class tag names no class read before
        badClass,        // an unknown, over-long or cut-off class name
        badSchema,       // the class's schema number is not the one this build reads
        unexpectedTag,   // a tag stands for no object or for an object read before
        lengthOverLimit, // a text claims more than 2^31 - 1 characters
    };

    explicit ArchiveError(Kind kind);
    Kind kind() const { return m_kind; }

    // "Unexpected file format." for a malformed file, "Failed to open document." for a
    // text length over the limit.
    static const char* Message(Kind kind);

    // Inside a `catch (...)` around a read: the message for the exception being handled,
    // an ArchiveError's own or "Failed to open document." when memory ran out (a count
    // or length too large to hold). Any other exception goes on to the caller.
    static Text MessageOfCurrentException();

    static constexpr const char* kContext = "kora::ArchiveError";
    static constexpr const char* kUnexpectedFileFormat =
        KORA_TRANSLATE_NOOP("kora::ArchiveError", "Unexpected file format.");
    static constexpr const char* kFailedToOpenDocument =
        KORA_TRANSLATE_NOOP("kora::ArchiveError", "Failed to open document.");

private:
    Kind m_kind;
};

} // namespace kora

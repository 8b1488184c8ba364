#pragma once

#include "core/Text.h"

#include <string>
#include <utility>

namespace kora {

// What became of an operation that can fail: done, or why not, in words for the user.
// The caller decides whether and where to show the failure; it cannot overlook it.
class [[nodiscard]] Result {
public:
    Result() = default; // done
    static Result Failure(Text why) {
        Result failed;
        failed.m_failed = true;
        failed.m_error = why.Empty() ? Text::Verbatim("failed") : std::move(why);
        return failed;
    }
    static Result Failure(std::string why) { return Failure(Text::Verbatim(std::move(why))); }

    bool Ok() const { return !m_failed; }
    // The failure for a sink to show in its reader's language.
    const Text& Why() const { return m_error; }
    // The failure in English, for logs and programs.
    std::string Error() const { return m_error.English(); }
    // This one's failure, else the other's: the first failure of a sequence that goes on.
    Result And(Result other) const { return Ok() ? std::move(other) : *this; }

private:
    bool m_failed = false;
    Text m_error;
};

} // namespace kora

#pragma once

#include <string>
#include <utility>

namespace kora {

// What became of an operation that can fail: done, or why not, in words for the user.
// The caller decides whether and where to show the failure; it cannot overlook it.
class [[nodiscard]] Result {
public:
    Result() = default; // done
    static Result Failure(std::string why) {
        Result failed;
        failed.m_error = why.empty() ? std::string("failed") : std::move(why);
        return failed;
    }

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // This one's failure, else the other's: the first failure of a sequence that goes on.
    Result And(Result other) const { return Ok() ? std::move(other) : *this; }

private:
    std::string m_error;
};

} // namespace kora

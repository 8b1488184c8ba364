/*
 * Keeps at most kMost session keys, oldest first: Open drops the front when full, and Knows checks
 * a key against every kept one without stopping at a match.
 */
#include "web/WebSessions.h"

#include "web/WebToken.h"

namespace kora::web {

std::string WebSessions::Open() {
    if (m_keys.size() >= kMost) {
        m_keys.pop_front();
    }
    m_keys.push_back(WebToken::Random(WebToken::kRandomBytes));
    return m_keys.back();
}

bool WebSessions::Knows(std::string_view key) const {
    bool known = false;
    for (const std::string& kept : m_keys) {
        known |= WebToken::Matches(key, kept);
    }
    return known;
}

} // namespace kora::web

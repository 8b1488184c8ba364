#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kora::web {

// The browsers that have given the token: each holds a random session key instead of the
// token itself, which the page's script sends as "Authorization: Bearer KEY". Kept in
// memory only (a restart of kora-web asks for the token again) and bounded: beyond kMost
// the oldest is forgotten. Used from the library's thread only.
class WebSessions {
public:
    static constexpr std::size_t kMost = 64;

    // A new session's key.
    std::string Open();
    bool Knows(std::string_view key) const;

private:
    std::deque<std::string> m_keys;
};

} // namespace kora::web

#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kora::web {

// The browsers that have given the token: each holds a random session key in a cookie
// instead of the token itself. Kept in memory only (a restart of kora-web asks for the
// token again) and bounded: beyond kMost the oldest is forgotten. Used from the thread
// that serves the page only.
class WebSessions {
public:
    static constexpr std::size_t kMost = 64;
    static constexpr const char* kCookie = "kora-web-session";

    // A new session's key.
    std::string Open();
    bool Knows(std::string_view key) const;

private:
    std::deque<std::string> m_keys;
};

} // namespace kora::web

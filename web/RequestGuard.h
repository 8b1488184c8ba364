#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kora::web {

// Whether a request may be served at all, from its headers alone.
//
// Host: the name the browser used must be one that cannot be pointed at this machine
// behind the user's back (DNS rebinding): an IP address, "localhost", or a name the
// settings list, each with the port kora-web listens on.
// Origin: a request that changes anything must come from the page itself, so its
// Origin is exactly "http://" and the Host it was sent to.
// Authorization: the session's key travels in "Authorization: Bearer KEY", which only the
// page's own script sends (it keeps the key in its origin's storage); a browser sends no
// such header by itself, to this port or any other, as it sends cookies.
class RequestGuard {
public:
    RequestGuard(std::uint16_t port, std::vector<std::string> names);

    bool HostAllowed(std::string_view host) const;
    static bool OriginMatches(std::string_view origin, std::string_view host);
    // The credential of an Authorization header of the scheme Bearer (in any letter
    // case); nothing when the header has none.
    static std::optional<std::string> Bearer(std::string_view header);

private:
    std::uint16_t m_port;
    std::vector<std::string> m_names; // lower case
};

} // namespace kora::web

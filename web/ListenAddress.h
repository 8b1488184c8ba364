#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>

namespace kora::web {

// Where kora-web listens: "ADDRESS:PORT" with an IPv4 address or a bracketed IPv6 one
// ("127.0.0.1:8790", "[::1]:8790", "0.0.0.0:8790"). Names are not looked up: a name
// could point elsewhere tomorrow, and the page is meant to be reached where the user
// chose.
//
// Error contract: Parse never throws; it gives nothing, with the reason in words, for a
// text that is not such an address.
class ListenAddress {
public:
    static constexpr const char* kDefault = "127.0.0.1:8790";

    static std::optional<ListenAddress> Parse(const std::string& text, std::string& why);

    const sockaddr* Socket() const { return reinterpret_cast<const sockaddr*>(&m_socket); }
    socklen_t Length() const { return m_length; }
    int Family() const { return m_socket.ss_family; }
    std::uint16_t Port() const { return m_port; }
    // 127.0.0.0/8 or ::1: only this machine can connect.
    bool IsLoopback() const { return m_loopback; }
    // "127.0.0.1:8790", "[::1]:8790".
    const std::string& Text() const { return m_text; }

private:
    sockaddr_storage m_socket{};
    socklen_t m_length = 0;
    std::uint16_t m_port = 0;
    bool m_loopback = false;
    std::string m_text;
};

} // namespace kora::web

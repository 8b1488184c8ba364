/*
 * Reads "ADDRESS:PORT" into a socket address ready for bind, with a loopback flag and the text of
 * the address as shown. The text is split at its last colon, so an IPv6 address's own colons stay
 * in the host part. A bracketed host is read as IPv6 and any other as dotted IPv4, and each
 * refusal fills `why` and gives nothing.
 */
#include "web/ListenAddress.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <netinet/in.h>

namespace kora::web {

std::optional<ListenAddress> ListenAddress::Parse(const std::string& text, std::string& why) {
    why.clear();
    const std::size_t colon = text.rfind(':');
    // "[::1]:8790" splits at index 5 into "[::1]" and "8790"; "8790" alone (no colon) or "host:"
    // (nothing after it) is refused.
    if (colon == std::string::npos || colon + 1 == text.size()) {
        why = "\"" + text + "\" is not ADDRESS:PORT (for example " + kDefault + ")";
        return std::nullopt;
    }
    std::string host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // For example "80x" is refused for its trailing text, "0" by the zero test, "70000" by the
    // range, and digits beyond unsigned by from_chars' error.
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
        port > 65535) {
        why = "\"" + portText + "\" is not a port (1-65535)";
        return std::nullopt;
    }
    ListenAddress address;
    address.m_port = static_cast<std::uint16_t>(port);
    // "[::1" lacks its closing bracket, so it falls through to the IPv4 parse, whose message
    // points to the bracket form.
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) {
        host = host.substr(1, host.size() - 2);
        sockaddr_in6 six{};
        six.sin6_family = AF_INET6;
        six.sin6_port = htons(address.m_port);
        if (inet_pton(AF_INET6, host.c_str(), &six.sin6_addr) != 1) {
            why = "\"" + host + "\" is not an IPv6 address";
            return std::nullopt;
        }
        std::memcpy(&address.m_socket, &six, sizeof six);
        address.m_length = sizeof six;
        address.m_loopback = IN6_IS_ADDR_LOOPBACK(&six.sin6_addr);
        char shown[INET6_ADDRSTRLEN] = {};
        // inet_ntop writes the shortest form, so "[0:0::1]:8790" shows as "[::1]:8790".
        inet_ntop(AF_INET6, &six.sin6_addr, shown, sizeof shown);
        address.m_text = std::string("[") + shown + "]:" + std::to_string(port);
        return address;
    }
    sockaddr_in four{};
    four.sin_family = AF_INET;
    four.sin_port = htons(address.m_port);
    // inet_pton takes only the dotted quad: no "127.1", no octal, no names.
    if (inet_pton(AF_INET, host.c_str(), &four.sin_addr) != 1) {
        why = "\"" + host + "\" is not an IPv4 address (an IPv6 address goes in brackets: [::1]:" +
              std::to_string(port) + ")";
        return std::nullopt;
    }
    std::memcpy(&address.m_socket, &four, sizeof four);
    address.m_length = sizeof four;
    // Any address whose first byte is 127 is loopback, for example 127.0.0.2.
    address.m_loopback = (ntohl(four.sin_addr.s_addr) >> 24) == 127;
    address.m_text = host + ":" + std::to_string(port);
    return address;
}

} // namespace kora::web

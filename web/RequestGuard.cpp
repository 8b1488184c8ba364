#include "web/RequestGuard.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <netinet/in.h>

namespace kora::web {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

RequestGuard::RequestGuard(std::uint16_t port, std::vector<std::string> names) : m_port(port) {
    for (const std::string& name : names) {
        if (!name.empty()) {
            // Stored lowered so that the lowered host compares against them directly.
            m_names.push_back(Lower(name));
        }
    }
}

bool RequestGuard::HostAllowed(std::string_view host) const {
    // "name:port" or "[v6]:port"; without a port the browser went to port 80.
    std::string_view name = host;
    std::uint16_t port = 80;
    const std::size_t colon = host.rfind(':');
    const std::size_t bracket = host.rfind(']');
    // A colon counts as the port separator only after the last ']', so "[::1]" has no port (80)
    // while "[::1]:8790" gives "[::1]" and port 8790.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        name = host.substr(0, colon);
        const std::string_view digits = host.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // "host:" (no digits), "host:8a" and "host:70000" are all refused.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            value > 65535) {
            return false;
        }
        port = static_cast<std::uint16_t>(value);
    }
    if (port != m_port || name.empty()) {
        return false;
    }
    const std::string lower = Lower(name);
    if (lower == "localhost" || std::find(m_names.begin(), m_names.end(), lower) != m_names.end()) {
        return true;
    }
    // An address cannot be made to point elsewhere.
    in_addr four{};
    in6_addr six{};
    // A bracketed name must be an IPv6 address; any other name must be a dotted IPv4 address.
    if (lower.size() > 2 && lower.front() == '[' && lower.back() == ']') {
        return inet_pton(AF_INET6, lower.substr(1, lower.size() - 2).c_str(), &six) == 1;
    }
    return inet_pton(AF_INET, lower.c_str(), &four) == 1;
}

bool RequestGuard::OriginMatches(std::string_view origin, std::string_view host) {
    // The comparison is exact but for the letter case of the name, which browsers lower.
    return !host.empty() && Lower(origin) == "http://" + Lower(host);
}

std::optional<std::string> RequestGuard::Bearer(std::string_view header) {
    header = Trimmed(header);
    constexpr std::string_view kScheme = "bearer";
    // "Bearer abc" passes; "Bearerabc" fails the separator test, and "Bearer" alone fails the
    // length test.
    if (header.size() <= kScheme.size() || Lower(header.substr(0, kScheme.size())) != kScheme ||
        (header[kScheme.size()] != ' ' && header[kScheme.size()] != '\t')) {
        return std::nullopt;
    }
    const std::string_view credential = Trimmed(header.substr(kScheme.size()));
    // Any space or tab inside the credential refuses it, so "Bearer a b" gives nothing.
    if (credential.empty() || credential.find_first_of(" \t") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(credential);
}

} // namespace kora::web

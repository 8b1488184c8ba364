/*
 * Formats raw HTTP/1.1 requests, sends them over loopback TCP, and parses what comes back. Send
 * runs Begin, which connects and writes, and then Receive, which reads until the server closes or
 * goes quiet. Tests can call Begin and Receive on their own to act between writing and reading.
 * Get and Post only build the request with Request and pass it to Send.
 */
#include "tests/web/HttpClient.h"

#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kora::test {

std::string HttpAnswer::Header(const std::string& name) const {
    // A missing header gives an empty string. Names must be given in lower case, because Receive
    // stores them that way.
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

std::string HttpClient::Request(const std::string& method, const std::string& path,
                                const std::map<std::string, std::string>& headers,
                                const std::string& body, std::uint16_t port) {
    // The defaults come first, so the caller's headers replace them. std::map writes headers
    // sorted by name, not in the order they were added.
    std::map<std::string, std::string> all{{"Host", "127.0.0.1:" + std::to_string(port)},
                                           {"Connection", "close"}};
    // A POST always carries Content-Length, even "0" for an empty body; other methods carry it
    // only when they have a body.
    if (!body.empty() || method == "POST") {
        all["Content-Length"] = std::to_string(body.size());
    }
    for (const auto& [name, value] : headers) {
        all[name] = value;
    }
    std::string request = method + " " + path + " HTTP/1.1\r\n";
    for (const auto& [name, value] : all) {
        // A header with an empty value is left out, which is how "Host": "" drops Host.
        if (!value.empty()) {
            request += name + ": " + value + "\r\n";
        }
    }
    return request + "\r\n" + body;
}

int HttpClient::Connect() const {
    // SOCK_CLOEXEC keeps the socket out of child processes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    // Only a socket whose connect failed gets here, and it is closed so the caller sees just -1.
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

int HttpClient::Begin(const std::string& bytes) const {
    const int fd = Connect();
    std::size_t sent = 0;
    while (fd >= 0 && sent < bytes.size()) {
        // send may write only part of the bytes, so it loops. MSG_NOSIGNAL makes a closed peer an
        // error here instead of a SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break; // the server may answer before it has read everything
        }
        sent += static_cast<std::size_t>(n);
    }
    // The socket is returned even when not all the bytes went out, so a reply to a partial request
    // can still be read.
    return fd;
}

HttpAnswer HttpClient::Send(const std::string& bytes, int timeoutSeconds) const {
    const int fd = Begin(bytes);
    return fd < 0 ? HttpAnswer{} : Receive(fd, timeoutSeconds);
}

HttpAnswer HttpClient::Receive(int fd, int timeoutSeconds) {
    HttpAnswer answer;
    std::string raw;
    char buffer[65536];
    pollfd wait{fd, POLLIN, 0};
    // The timeout applies to each wait for more data, so a server that keeps sending can take
    // longer in total. A recv of 0 means the server closed.
    while (::poll(&wait, 1, timeoutSeconds * 1000) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t end = raw.find("\r\n\r\n");
    // Without an "HTTP/1.1 " start or a blank line, the answer keeps status 0 and no headers.
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
        return answer;
    }
    // The status code is the three characters after the prefix: "HTTP/1.1 204 No Content" gives
    // 204.
    answer.status = std::stoi(raw.substr(9, 3));
    std::size_t line = raw.find("\r\n") + 2;
    while (line < end) {
        const std::size_t next = raw.find("\r\n", line);
        const std::string header = raw.substr(line, next - line);
        const std::size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The value starts at the first non-space after the colon. A repeated header keeps its
        // last value.
        answer.headers[name] = header.substr(header.find_first_not_of(' ', colon + 1));
        line = next + 2;
    }
    // The body is everything after the blank line, exactly as read.
    answer.body = raw.substr(end + 4);
    return answer;
}

HttpAnswer HttpClient::Get(const std::string& path,
                           const std::map<std::string, std::string>& headers) const {
    return Send(Request("GET", path, headers, "", m_port));
}

HttpAnswer HttpClient::Post(const std::string& path, const std::string& body,
                            const std::map<std::string, std::string>& headers) const {
    std::map<std::string, std::string> all{
        {"Origin", "http://127.0.0.1:" + std::to_string(m_port)}};
    for (const auto& [name, value] : headers) {
        all[name] = value;
    }
    return Send(Request("POST", path, all, body, m_port));
}

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket is
// closed again before the port is returned.
std::uint16_t HttpClient::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace kora::test

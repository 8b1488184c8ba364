#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kora::test {

// A plain HTTP/1.1 client over a loopback socket for kora-web's tests: it sends the bytes
// it is given, exactly (hostile ones too), and reads the answer until the server closes.
struct HttpAnswer {
    int status = 0; // 0: no answer (the connection was closed or refused)
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::string Header(const std::string& name) const;
};

class HttpClient {
public:
    explicit HttpClient(std::uint16_t port) : m_port(port) {}

    // A request with Host 127.0.0.1:port, Connection: close and, with a body, its length;
    // `headers` are added or replace those ("Host": "" leaves Host out).
    static std::string Request(const std::string& method, const std::string& path,
                               const std::map<std::string, std::string>& headers,
                               const std::string& body, std::uint16_t port);
    HttpAnswer Send(const std::string& bytes, int timeoutSeconds = 15) const;
    HttpAnswer Get(const std::string& path,
                   const std::map<std::string, std::string>& headers = {}) const;
    // With the page's own Origin unless `headers` names one.
    HttpAnswer Post(const std::string& path, const std::string& body,
                    const std::map<std::string, std::string>& headers = {}) const;

    // A connected socket, or -1.
    int Connect() const;
    // A connected socket that has sent all of `bytes`, or -1; its answer comes with Receive.
    int Begin(const std::string& bytes) const;
    // The answer on a socket from Begin, read until the server closes; the socket is closed.
    static HttpAnswer Receive(int fd, int timeoutSeconds = 15);
    std::uint16_t Port() const { return m_port; }
    // A port nothing listens on now.
    static std::uint16_t FreePort();

private:
    std::uint16_t m_port;
};

} // namespace kora::test

#pragma once

#include "core/Result.h"
#include "web/HttpExchange.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

struct MHD_Daemon;

namespace kora::web {

class ListenAddress;

// kora-web's HTTP side, on libmicrohttpd: one thread of the library's own polls every
// connection (epoll) and runs the handler, so handlers never run at once. What a hostile
// client can push is bounded:
// - kMaxConnections connections at once, each cut after kIdleSeconds without a byte;
// - kConnectionMemory bytes per connection for the request line and headers;
// - a body beyond the route's limit: refused by its Content-Length before a byte of it
//   is read (413), and cut off where a body without a length passes it.
// Every response carries the page's security headers: its own content only
// (Content-Security-Policy), never in a frame, no sniffing, no referrer, no caching.
class HttpServer {
public:
    static constexpr unsigned kMaxConnections = 64;
    static constexpr unsigned kIdleSeconds = 15;
    static constexpr std::size_t kConnectionMemory = 32 * 1024;

    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using BodyLimit =
        std::function<std::size_t(const std::string& method, const std::string& path)>;

    HttpServer(Handler handler, BodyLimit limit);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens and serves on the library's thread; a failure says why (the address in
    // use, not this machine's).
    Result Start(const ListenAddress& address);
    void Stop();

    // What the library's callbacks reach: the handler and the limits.
    struct Callbacks;

private:
    std::unique_ptr<Callbacks> m_callbacks;
    MHD_Daemon* m_daemon = nullptr;
    int m_socket = -1;
};

} // namespace kora::web

#include "web/HttpServer.h"

#include "web/ListenAddress.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kora::web {

struct HttpServer::Callbacks {
    Handler handler;
    BodyLimit limit;
};

namespace {

// One request on its way in: its body so far, within its limit.
struct Exchange {
    std::size_t limit = 0;
    std::string body;
};

std::string Header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value != nullptr ? value : "";
}

MHD_Result Send(MHD_Connection* connection, const HttpResponse& response) {
    MHD_Response* reply = MHD_create_response_from_buffer(
        response.body.size(), const_cast<char*>(response.body.data()), MHD_RESPMEM_MUST_COPY);
    if (reply == nullptr) {
        return MHD_NO;
    }
    const char* const kAlways[][2] = {
        // The page's own files only, never inside another page's frame.
        {"Content-Security-Policy",
         "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'"},
        {"X-Frame-Options", "DENY"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
    for (const auto& header : kAlways) {
        MHD_add_response_header(reply, header[0], header[1]);
    }
    if (!response.contentType.empty()) {
        MHD_add_response_header(reply, "Content-Type", response.contentType.c_str());
    }
    for (const auto& [name, value] : response.headers) {
        MHD_add_response_header(reply, name.c_str(), value.c_str());
    }
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
    MHD_destroy_response(reply);
    return queued;
}

MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* upload, std::size_t* uploadSize,
                  void** state) {
    auto& callbacks = *static_cast<HttpServer::Callbacks*>(cls);
    auto* exchange = static_cast<Exchange*>(*state);
    if (exchange == nullptr) {
        // The headers are in; nothing of a body is read yet.
        auto fresh = std::make_unique<Exchange>();
        fresh->limit = callbacks.limit(method, url);
        const std::string length = Header(connection, "Content-Length");
        if (!length.empty()) {
            char* end = nullptr;
            errno = 0;
            const unsigned long long declared = std::strtoull(length.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || declared > fresh->limit) {
                // Refused before a byte of it is read; the library then closes the
                // connection rather than reading the rest.
                const std::size_t limit = fresh->limit;
                *state = fresh.release();
                return Send(connection,
                            {413,
                             "application/json; charset=utf-8",
                             "{\"error\":\"The request is larger than kora-web takes here (at "
                             "most " +
                                 std::to_string(limit / 1024) + " KiB).\"}",
                             {}});
            }
        }
        *state = fresh.release();
        return MHD_YES;
    }
    if (*uploadSize != 0) {
        if (exchange->body.size() + *uploadSize > exchange->limit) {
            return MHD_NO; // a body without a length that outgrew its limit: cut off
        }
        exchange->body.append(upload, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    HttpRequest request;
    request.method = method;
    request.path = url;
    request.host = Header(connection, "Host");
    request.origin = Header(connection, "Origin");
    request.cookie = Header(connection, "Cookie");
    request.body = std::move(exchange->body);
    HttpResponse response;
    try {
        response = callbacks.handler(request);
    } catch (...) { // nothing may pass into the library's thread
        response = {500,
                    "application/json; charset=utf-8",
                    "{\"error\":\"kora-web failed to answer.\"}",
                    {}};
    }
    return Send(connection, response);
}

void Completed(void* /*cls*/, MHD_Connection* /*connection*/, void** state,
               MHD_RequestTerminationCode /*why*/) {
    delete static_cast<Exchange*>(*state);
    *state = nullptr;
}

} // namespace

HttpServer::HttpServer(Handler handler, BodyLimit limit)
    : m_callbacks(std::make_unique<Callbacks>(Callbacks{std::move(handler), std::move(limit)})) {}

HttpServer::~HttpServer() {
    Stop();
}

Result HttpServer::Start(const ListenAddress& address) {
    Stop();
    // The socket is made here, so that a failure to listen says why.
    m_socket = ::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    if (m_socket >= 0) {
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (address.Family() == AF_INET6) {
            ::setsockopt(m_socket, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        }
    }
    if (m_socket < 0 || ::bind(m_socket, address.Socket(), address.Length()) != 0 ||
        ::listen(m_socket, 64) != 0) {
        const int error = errno;
        Stop();
        return Result::Failure("cannot listen on " + address.Text() + ": " + std::strerror(error));
    }
    m_daemon = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD |
                                    (address.Family() == AF_INET6 ? MHD_USE_IPv6 : 0),
                                0, nullptr, nullptr, &Access, m_callbacks.get(),       //
                                MHD_OPTION_LISTEN_SOCKET, m_socket,                    //
                                MHD_OPTION_CONNECTION_LIMIT, kMaxConnections,          //
                                MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,           //
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, //
                                MHD_OPTION_STRICT_FOR_CLIENT, 1,                       //
                                MHD_OPTION_NOTIFY_COMPLETED, &Completed, nullptr,      //
                                MHD_OPTION_END);
    if (m_daemon != nullptr) {
        m_socket = -1; // the library closes it when it stops
    } else {
        Stop();
        return Result::Failure("cannot serve on " + address.Text() +
                               ": the HTTP library did not start");
    }
    return {};
}

void HttpServer::Stop() {
    if (m_daemon != nullptr) {
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

} // namespace kora::web

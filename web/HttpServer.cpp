/*
 * Ties libmicrohttpd to kora-web's handlers. Three callbacks on the library's thread reach the
 * handlers, the connection watch and the answer worker through one Shared object. Connected
 * reports each connection's start and end to the watch. Access gathers a request's headers and
 * body, answers quick requests at once, and otherwise suspends the connection and hands a
 * PendingAnswer to the watch and the worker. Completed frees the request's state and restarts the
 * watch's clock. Start builds the socket, watch and worker before the daemon, and Stop takes them
 * down in an order that lets waiting answers still go out.
 */
#include "web/HttpServer.h"

#include "web/AnswerWorker.h"
#include "web/ConnectionWatch.h"
#include "web/ListenAddress.h"
#include "web/PendingAnswer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kora::web {

// Passed to the library as every callback's cls; it lives behind a unique_ptr, so its address
// stays fixed for the daemon's whole life.
struct HttpServer::Shared {
    Handlers handlers;
    std::unique_ptr<ConnectionWatch> watch;
    std::unique_ptr<AnswerWorker> worker;
};

namespace {

// One request on its way in: its body so far, within its limit, and once it is in and
// waits for the worker, its answer to come.
struct Exchange {
    // The body limit of this route, from handlers.limit when the headers came in.
    std::size_t limit = 0;
    std::string body;
    // Set only when the connection is suspended for the worker, so a later call on this Exchange
    // is the resume.
    std::shared_ptr<PendingAnswer> pending;
};

// Sent in place of any handler's answer when that handler throws.
const HttpResponse kFailed{
    500, "application/json; charset=utf-8", "{\"error\":\"kora-web failed to answer.\"}", {}};

std::string Header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    // A missing header reads as an empty string, the same as an empty one.
    return value != nullptr ? value : "";
}

// The watch's key of a connection.
void* KeyOf(MHD_Connection* connection) {
    // The socket context is the key that Connected stored from Opened; with no info the key is
    // null, and the watch's methods then find no entry and do nothing.
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? info->socket_context : nullptr;
}

MHD_Result Send(MHD_Connection* connection, const HttpResponse& response) {
    // MUST_COPY makes the library copy the body, so `response` may be a temporary that ends with
    // this call.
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
    // Destroying after queueing only drops this reference; the queued response stays with the
    // connection until it is sent.
    MHD_destroy_response(reply);
    return queued;
}

// The library calls this several times per request: first with *state null once the headers are
// in, then once per body chunk with *uploadSize non-zero, then with zero when the body is
// complete, and once more after a resume.
MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* upload, std::size_t* uploadSize,
                  void** state) {
    auto& shared = *static_cast<HttpServer::Shared*>(cls);
    auto* exchange = static_cast<Exchange*>(*state);
    if (exchange == nullptr) {
        // The headers are in; nothing of a body is read yet.
        auto fresh = std::make_unique<Exchange>();
        fresh->limit = shared.handlers.limit(method, url);
        const std::string length = Header(connection, "Content-Length");
        if (!length.empty()) {
            char* end = nullptr;
            errno = 0;
            const unsigned long long declared = std::strtoull(length.c_str(), &end, 10);
            // For example, with a limit of 1024, "2048" is refused, as is "12abc" (trailing text)
            // or a number too large for strtoull (errno ERANGE).
            if (errno != 0 || *end != '\0' || declared > fresh->limit) {
                // Refused before a byte of it is read; the library then closes the
                // connection rather than reading the rest.
                const std::size_t limit = fresh->limit;
                *state = fresh.release();
                shared.watch->Answering(KeyOf(connection));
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
    if (exchange->pending) {
        // Resumed: the worker's answer, or the late one, is there.
        return Send(connection, exchange->pending->Take());
    }
    if (*uploadSize != 0) {
        // For example, with a limit of 1000, 900 bytes held and a 200-byte chunk, 1100 passes the
        // limit.
        if (exchange->body.size() + *uploadSize > exchange->limit) {
            return MHD_NO; // a body without a length that outgrew its limit: cut off
        }
        exchange->body.append(upload, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    // Zero upload on a known Exchange: the body is complete, and the request is built once.
    HttpRequest request;
    request.method = method;
    request.path = url;
    request.host = Header(connection, "Host");
    request.origin = Header(connection, "Origin");
    request.authorization = Header(connection, "Authorization");
    request.body = std::move(exchange->body);
    void* const key = KeyOf(connection);
    // Called without a pending answer, so the clock stops while `quick` runs.
    shared.watch->Answering(key);
    std::optional<HttpResponse> response;
    try {
        response = shared.handlers.quick(request);
    } catch (...) { // nothing may pass into the library's thread
        response = kFailed;
    }
    if (response) {
        return Send(connection, *response);
    }
    // Suspended before the worker can answer, so that its answer always finds the
    // connection waiting.
    exchange->pending = std::make_shared<PendingAnswer>(
        connection, std::move(request), HttpServer::Clock::now() + HttpServer::kAnswerTime);
    MHD_suspend_connection(connection);
    // The watch learns of the pending answer before the worker can give it, so the deadline is
    // watched from the start.
    shared.watch->Answering(key, exchange->pending);
    shared.worker->Push(exchange->pending);
    return MHD_YES;
}

// Runs at the end of every request, refused ones included; Reading then starts the clock for the
// next request on a kept connection and drops the pending answer.
void Completed(void* cls, MHD_Connection* connection, void** state,
               MHD_RequestTerminationCode /*why*/) {
    delete static_cast<Exchange*>(*state);
    *state = nullptr;
    static_cast<HttpServer::Shared*>(cls)->watch->Reading(KeyOf(connection));
}

// *context is the connection's socket context: set to the watch's key when the connection starts,
// and handed back to Closed at its end.
void Connected(void* cls, MHD_Connection* connection, void** context,
               MHD_ConnectionNotificationCode code) {
    auto& watch = *static_cast<HttpServer::Shared*>(cls)->watch;
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        *context = watch.Opened(info != nullptr ? info->connect_fd : -1);
    } else {
        watch.Closed(*context);
        *context = nullptr;
    }
}

} // namespace

// Only stores the handlers; nothing listens or runs until Start.
HttpServer::HttpServer(Handlers handlers) : m_shared(std::make_unique<Shared>()) {
    m_shared->handlers = std::move(handlers);
}

HttpServer::~HttpServer() {
    Stop();
}

Result HttpServer::Start(const ListenAddress& address) {
    // A second Start first takes down what the first one built.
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
        // errno is saved before Stop, whose close calls may change it.
        const int error = errno;
        Stop();
        return Result::Failure("cannot listen on " + address.Text() + ": " + std::strerror(error));
    }
    const Handlers& handlers = m_shared->handlers;
    // The watch and the worker exist before the daemon starts, because the callbacks use them from
    // its first connection on.
    m_shared->watch = std::make_unique<ConnectionWatch>(
        ConnectionWatch::Limits{kRequestTime, kBusyRequestTime, kBusyConnections}, handlers.late);
    m_shared->worker = std::make_unique<AnswerWorker>(
        [slow = handlers.slow](const HttpRequest& request, Clock::time_point deadline) {
            try {
                return slow(request, deadline);
            } catch (...) { // nothing may end the worker's thread
                return kFailed;
            }
        },
        handlers.interrupt, handlers.ending);
    // Suspend and resume must be allowed for MHD_suspend_connection; the IPv6 flag matches the
    // socket's family. The port is 0 because the ready socket is given in.
    m_daemon = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME |
                                    (address.Family() == AF_INET6 ? MHD_USE_IPv6 : 0),
                                0, nullptr, nullptr, &Access, m_shared.get(),             //
                                MHD_OPTION_LISTEN_SOCKET, m_socket,                       //
                                MHD_OPTION_CONNECTION_LIMIT, kMaxConnections,             //
                                MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,              //
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,    //
                                MHD_OPTION_STRICT_FOR_CLIENT, 1,                          //
                                MHD_OPTION_NOTIFY_COMPLETED, &Completed, m_shared.get(),  //
                                MHD_OPTION_NOTIFY_CONNECTION, &Connected, m_shared.get(), //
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
    // No new connection; the worker ends and answers what waits for it; those answers go
    // out (for a moment at most), then the library stops, with nothing left suspended.
    const int quiesced = m_daemon != nullptr ? MHD_quiesce_daemon(m_daemon) : -1;
    if (m_shared->worker) {
        // The worker stops first and gives `ending` to what waits, which resumes those
        // connections; the watch then waits up to kEndingTime (2 s) for those answers to go out.
        m_shared->worker->Stop();
    }
    if (m_shared->watch) {
        m_shared->watch->WaitUntilAnswered(kEndingTime);
        m_shared->watch->Stop();
    }
    if (m_daemon != nullptr) {
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
    }
    if (quiesced >= 0) {
        ::close(quiesced);
    }
    // The worker and watch are freed only once the daemon has stopped, since its callbacks use
    // them until then.
    m_shared->worker.reset();
    m_shared->watch.reset();
    // Only a socket left by a failed Start is still open here.
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

} // namespace kora::web

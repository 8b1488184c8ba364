#include "tests/recording/CannedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kora::test {

CannedHttpServer::CannedHttpServer(std::string answer) : m_answer(std::move(answer)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 16) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
    if (::pipe2(m_stop, O_CLOEXEC) == 0) {
        m_thread = std::thread(&CannedHttpServer::Serve, this);
    }
}

CannedHttpServer::~CannedHttpServer() {
    if (m_thread.joinable()) {
        const char stop = 0;
        (void)!::write(m_stop[1], &stop, 1);
        m_thread.join();
    }
    for (const int fd : {m_listener, m_stop[0], m_stop[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void CannedHttpServer::Serve() {
    for (;;) {
        pollfd waiting[] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0 || waiting[1].revents != 0) {
            return;
        }
        if (const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) {
            Answer(client);
            ::close(client);
        }
    }
}

void CannedHttpServer::Answer(int client) {
    // The request's header, then the answer; a client that sends no whole header in 5 s
    // gets none.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd readable = {client, POLLIN, 0};
        if (::poll(&readable, 1, 5000) <= 0) {
            return;
        }
        const ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    (void)!::write(client, m_answer.data(), m_answer.size());
    ++m_requests;
    ::shutdown(client, SHUT_WR);
}

} // namespace kora::test

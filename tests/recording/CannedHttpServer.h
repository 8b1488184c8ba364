#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace kora::test {

// An HTTP server on 127.0.0.1 that gives every request the same answer (a "404 Not Found",
// say) and closes the connection. It answers from a thread of its own, so that it serves
// while a test waits for a process or a bus call.
class CannedHttpServer {
public:
    explicit CannedHttpServer(std::string answer);
    ~CannedHttpServer();
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // How many requests it has answered.
    int Requests() const { return m_requests; }

private:
    void Serve();
    void Answer(int client);

    std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1}; // written to end the thread
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

} // namespace kora::test

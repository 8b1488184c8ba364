#pragma once

#include "web/HttpExchange.h"

#include <chrono>
#include <mutex>
#include <optional>

struct MHD_Connection;

namespace kora::web {

// A request that waits, its connection suspended, for an answer from another thread: the
// worker's, or the late answer that the connection watch gives at the deadline. The first
// answer given is the one sent; giving it resumes the connection, which the library then
// answers on its own thread (Take).
class PendingAnswer {
public:
    using Clock = std::chrono::steady_clock;

    PendingAnswer(MHD_Connection* connection, HttpRequest request, Clock::time_point deadline);

    const HttpRequest& Request() const { return m_request; }
    Clock::time_point Deadline() const { return m_deadline; }
    bool Answered() const;
    // True when this was the first answer: the connection is then resumed and must not
    // be touched by the caller any more.
    bool Give(HttpResponse response);
    // On the library's thread, once resumed: the answer given.
    HttpResponse Take();

private:
    MHD_Connection* const m_connection;
    const HttpRequest m_request;
    const Clock::time_point m_deadline;
    mutable std::mutex m_mutex;
    std::optional<HttpResponse> m_response;
};

} // namespace kora::web

#include "web/PendingAnswer.h"

#include <microhttpd.h>

namespace kora::web {

PendingAnswer::PendingAnswer(MHD_Connection* connection, HttpRequest request,
                             Clock::time_point deadline)
    : m_connection(connection), m_request(std::move(request)), m_deadline(deadline) {}

bool PendingAnswer::Answered() const {
    const std::lock_guard lock(m_mutex);
    return m_response.has_value();
}

bool PendingAnswer::Give(HttpResponse response) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_response) {
            return false;
        }
        m_response = std::move(response);
    }
    // Outside the lock: the library takes its own locks here, and a suspended connection
    // stays until it is resumed, so the pointer holds.
    MHD_resume_connection(m_connection);
    return true;
}

HttpResponse PendingAnswer::Take() {
    const std::lock_guard lock(m_mutex);
    return m_response ? std::move(*m_response) : HttpResponse{};
}

} // namespace kora::web

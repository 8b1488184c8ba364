/*
 * Keeps the time of every open connection on one thread of its own. The library's thread reports
 * each connection's phase (Opened, Answering, Reading, Closed) under one mutex and wakes the
 * thread. On each pass the thread cuts any connection whose request is still not in after its
 * allowed time, and gives the late answer to any pending answer past its deadline. It then sleeps
 * until the earliest of those times falls due, or until a call changes what it watches.
 */
#include "web/ConnectionWatch.h"

#include "web/PendingAnswer.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kora::web {

// m_thread is the last member declared, so Run starts only after the limits, the late answer, the
// mutex and the map are built.
ConnectionWatch::ConnectionWatch(Limits limits, HttpResponse late)
    : m_limits(limits), m_late(std::move(late)), m_thread([this] { Run(); }) {}

ConnectionWatch::~ConnectionWatch() {
    // The thread is joined before the duplicates are closed, so Run never shuts down a descriptor
    // that is already closed.
    Stop();
    for (const auto& [key, connection] : m_connections) {
        if (connection->socket >= 0) {
            ::close(connection->socket);
        }
    }
}

void* ConnectionWatch::Opened(int socket) {
    auto connection = std::make_unique<Connection>();
    // A failed duplicate (or -1 given in) leaves socket at -1, which both closing paths skip.
    connection->socket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    connection->since = Clock::now();
    void* key = connection.get();
    const std::lock_guard lock(m_mutex);
    m_connections.emplace(key, std::move(connection));
    m_wake.notify_one(); // one more open connection may make the others' time shorter
    return key;
}

void ConnectionWatch::Closed(void* key) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_connections.find(key);
    if (found != m_connections.end()) {
        if (found->second->socket >= 0) {
            ::close(found->second->socket);
        }
        m_connections.erase(found);
        // notify_all also wakes WaitUntilAnswered, since a pending answer may leave with its
        // connection.
        m_wake.notify_all();
    }
}

void ConnectionWatch::Answering(void* key, std::shared_ptr<PendingAnswer> pending) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_connections.find(key);
    if (found != m_connections.end()) {
        // Not reading stops the request clock: the handlers' time does not count against the
        // client.
        found->second->reading = false;
        found->second->pending = std::move(pending);
        m_wake.notify_one();
    }
}

void ConnectionWatch::Reading(void* key) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_connections.find(key);
    if (found != m_connections.end()) {
        found->second->reading = true;
        // On a kept connection, the next request's time counts from the end of this answer.
        found->second->since = Clock::now();
        // Dropping the pending answer here is what WaitUntilAnswered waits for: an answer counts
        // as out only once the request is complete.
        found->second->pending.reset();
        m_wake.notify_all();
    }
}

std::size_t ConnectionWatch::Cut() const {
    const std::lock_guard lock(m_mutex);
    return m_cut;
}

void ConnectionWatch::WaitUntilAnswered(Clock::duration within) {
    std::unique_lock lock(m_mutex);
    // A pending answer that is already given still counts until Reading or Closed clears it, so
    // the wait covers its sending as well.
    m_wake.wait_for(lock, within, [this] {
        return std::none_of(m_connections.begin(), m_connections.end(),
                            [](const auto& entry) { return entry.second->pending != nullptr; });
    });
}

void ConnectionWatch::Stop() {
    {
        // The flag is set under the lock so that Run cannot test it and then sleep through the
        // wake-up. The join happens outside the lock, because Run needs the lock to finish; a
        // second Stop finds the thread unjoinable.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ConnectionWatch::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        // The limit is chosen anew on each pass and applies to every reading connection. With
        // busyConnections 32 and 33 open, a request already 3 s in is cut at once under a 2 s busy
        // limit.
        const Clock::duration allowed = m_connections.size() > m_limits.busyConnections
                                            ? m_limits.busyRequestTime
                                            : m_limits.requestTime;
        Clock::time_point next = Clock::time_point::max();
        std::vector<std::shared_ptr<PendingAnswer>> late;
        for (const auto& [key, connection] : m_connections) {
            // cut keeps a connection from being shut down and counted twice while the library has
            // not yet closed it.
            if (connection->reading && !connection->cut) {
                if (now - connection->since >= allowed) {
                    // The library sees the end of the stream and closes the connection.
                    ::shutdown(connection->socket, SHUT_RDWR);
                    connection->cut = true;
                    ++m_cut;
                } else {
                    next = std::min(next, connection->since + allowed);
                }
            }
            // The shared_ptr copied into `late` keeps the answer alive while the lock is released.
            if (connection->pending && !connection->pending->Answered()) {
                if (now >= connection->pending->Deadline()) {
                    late.push_back(connection->pending);
                } else {
                    next = std::min(next, connection->pending->Deadline());
                }
            }
        }
        if (!late.empty()) {
            // Outside the lock: giving an answer takes the library's locks, and the
            // library's thread may be waiting for this one.
            lock.unlock();
            for (const auto& pending : late) {
                pending->Give(m_late);
            }
            lock.lock();
            // The map may have changed while unlocked, so the pass starts over; the answers just
            // given now report Answered and are skipped.
            continue;
        }
        if (next == Clock::time_point::max()) {
            m_wake.wait(lock);
        } else {
            m_wake.wait_until(lock, next);
        }
    }
}

} // namespace kora::web

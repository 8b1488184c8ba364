/*
 * One thread answers queued requests one at a time with m_work. Push queues under m_mutex and
 * wakes the thread. Stop sets m_stopping, calls m_interrupt to cut a running work short, and joins
 * the thread. It then gives m_ending to every request still queued. A Push after stopping gets
 * m_ending at once.
 */
#include "web/AnswerWorker.h"

#include "web/PendingAnswer.h"

namespace kora::web {

AnswerWorker::AnswerWorker(Work work, std::function<void()> interrupt, HttpResponse ending)
    : m_work(std::move(work)), m_interrupt(std::move(interrupt)), m_ending(std::move(ending)),
      m_thread([this] { Run(); }) {}

AnswerWorker::~AnswerWorker() {
    Stop();
}

void AnswerWorker::Push(std::shared_ptr<PendingAnswer> pending) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_queue.push_back(std::move(pending));
            m_wake.notify_one();
            return;
        }
    }
    pending->Give(m_ending);
}

void AnswerWorker::Stop() {
    {
        const std::lock_guard lock(m_mutex);
        // A second Stop, after the join, does nothing.
        if (m_stopping && !m_thread.joinable()) {
            return;
        }
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_interrupt) {
        m_interrupt();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // The queue is read without the lock here because the thread has already been joined.
    for (const auto& pending : m_queue) {
        pending->Give(m_ending);
    }
    m_queue.clear();
}

void AnswerWorker::Run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) {
            return;
        }
        const std::shared_ptr<PendingAnswer> pending = std::move(m_queue.front());
        m_queue.pop_front();
        if (pending->Answered()) {
            continue; // too late: the watch has answered it
        }
        // The lock is let go during the work so that Push can queue meanwhile.
        lock.unlock();
        pending->Give(m_work(pending->Request(), pending->Deadline()));
        lock.lock();
    }
}

} // namespace kora::web

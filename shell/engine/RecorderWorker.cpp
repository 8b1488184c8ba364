/*
 * One thread loops on m_changed. Run hands it a job and its done under the mutex. The loop runs
 * the job, turns any exception but a cancellation into failure text, clears m_running and posts
 * done to the context's thread, where m_busy is cleared.
 */
#include "shell/engine/RecorderWorker.h"

#include "recorder/RecorderError.h"
#include "shell/engine/InterruptibleSleeper.h"
#include "store/CSfxOption.h"

#include <QMetaObject>
#include <QObject>

namespace kora {

RecorderWorker::RecorderWorker(QObject* context)
    : m_context(context), m_thread([this] { Loop(); }) {}

// The loop returns only when no job waits, so a job handed over before the stop still runs and
// join waits for it.
RecorderWorker::~RecorderWorker() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecorderWorker::Run(Job job, Done done) {
    // Set outside the lock: m_busy is only read and cleared on the context's thread.
    m_busy = true;
    {
        const std::lock_guard lock(m_mutex);
        m_job = std::move(job);
        m_done = std::move(done);
        m_running = true;
    }
    m_changed.notify_all();
}

bool RecorderWorker::WaitForJobEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return !m_running; });
}

void RecorderWorker::Loop() {
    for (;;) {
        Job job;
        Done done;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || (m_running && m_job); });
            if (m_stop && !m_job) {
                return;
            }
            job = std::move(m_job);
            done = std::move(m_done);
            m_job = nullptr;
        }
        std::optional<std::string> failure;
        try {
            job();
        } catch (const RecorderJobCancelled&) {
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = CSfxOption::kInternalError;
        }
        {
            const std::lock_guard lock(m_mutex);
            // Cleared before done is posted, so WaitForJobEnd returns when the job ends, not when
            // done is delivered.
            m_running = false;
        }
        m_changed.notify_all();
        QMetaObject::invokeMethod(
            m_context,
            [this, done = std::move(done), failure = std::move(failure)] {
                m_busy = false;
                done(failure);
            },
            Qt::QueuedConnection);
    }
}

} // namespace kora

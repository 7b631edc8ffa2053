/*
 * Provides two dispatchers for use without a window: one runs work at once under a lock, the other
 * queues it until the owner thread drains the queue.
 */
#include "platform/ui_dispatcher.h"

#include <chrono>
#include <future>

namespace gm {

// post blocks until the work has run. The work must not post or invoke on the same dispatcher,
// since the mutex is not recursive.
void InlineDispatcher::post(std::function<void()> work) { invoke(std::move(work)); }

void InlineDispatcher::invoke(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    work();
}

void QueuedDispatcher::post(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    m_arrived.notify_all();
}

void QueuedDispatcher::invoke(std::function<void()> work) {
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing by reference holds because invoke does not return until the lambda has run and set
    // the promise.
    post([&work, &done] {
        work();
        done.set_value();
    });
    finished.wait();
}

std::size_t QueuedDispatcher::runPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Swapping under the lock and running outside it lets the work post more; that new work
        // waits for the next call.
        batch.swap(m_queue);
    }
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

std::size_t QueuedDispatcher::waitAndRun(int timeoutMs) {
    {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wakeups and returns at once if work is already
        // queued; after a timeout, runPending may run nothing and return 0.
        m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_queue.empty(); });
    }
    return runPending();
}

std::size_t QueuedDispatcher::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

}  // namespace gm

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace gm {

// The one way a worker thread hands work to the UI thread. The window's implementation
// posts to the Qt event loop; the command line runs the work at once; tests queue it and
// run it when they choose.
class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // Queues the work for the UI thread and returns at once.
    virtual void post(std::function<void()> work) = 0;
    // Runs the work on the UI thread and returns when it has run.
    virtual void invoke(std::function<void()> work) = 0;
};

// Runs the work on the calling thread, for programs without a UI thread.
class InlineDispatcher final : public UiDispatcher {
public:
    void post(std::function<void()> work) override;
    void invoke(std::function<void()> work) override;

private:
    std::mutex m_mutex;  // work from several threads still runs one at a time
};

// Queues the work; the thread that owns the queue runs it with runPending(). Safe to
// post from any thread.
class QueuedDispatcher final : public UiDispatcher {
public:
    void post(std::function<void()> work) override;
    // Blocks until the owner has run the work; must not be called from the owner thread.
    void invoke(std::function<void()> work) override;
    // Runs everything queued so far, on the calling thread; returns how many ran.
    std::size_t runPending();
    // Waits up to timeoutMs for work to arrive, then runs what is queued.
    std::size_t waitAndRun(int timeoutMs);
    std::size_t pendingCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_queue;
};

}  // namespace gm

/*
 * Implements ButtonEventWorker's thread and passes. Each pass posts the pending DPI notice and
 * button press from the shared WorkerFlags to the dispatcher, then runs the queued device jobs
 * against the link. stop sets the stop flag and wakes the thread through flags.work. It then joins
 * the thread and drains the queue once more, so jobs queued after the last pass still run.
 */
#include "app/button_event_worker.h"

#include <utility>

namespace gm {

ButtonEventWorker::ButtonEventWorker(DeviceLink& link, WorkerFlags& flags,
                                     UiDispatcher& dispatcher, WorkerActions& actions)
    : m_link(link), m_flags(flags), m_dispatcher(dispatcher), m_actions(actions) {}

ButtonEventWorker::~ButtonEventWorker() {
    stop();
}

void ButtonEventWorker::start() {
    if (m_thread.joinable()) {
        return;
    }
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void ButtonEventWorker::stop() {
    m_stop = true;
    m_flags.work.notify();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    runJobs();
}

void ButtonEventWorker::run() {
    // The first pass takes up whatever was left while the worker was not running.
    while (!m_stop.load()) {
        runPass();
        m_flags.work.wait();
    }
}

void ButtonEventWorker::runPass() {
    if (m_flags.dpiNotice.load()) {
        const std::uint8_t code = m_flags.pressedButtonCode.load();
        const std::uint8_t parameter = m_flags.lastParameter.load();
        // The code and parameter are read before posting, so the posted call uses these copies
        // even if the flags change before it runs.
        m_dispatcher.post([this, code, parameter] { m_actions.takeOverDpiLevel(code, parameter); });
        m_flags.dpiNotice = false;
    }
    if (m_flags.pressToHandle.load()) {
        const std::uint8_t code = m_flags.pressedButtonCode.load();
        m_dispatcher.post([this, code] { m_actions.handleButtonPress(code); });
    }
    // Cleared whether or not a press was posted.
    m_flags.pressToHandle = false;
    runJobs();
}

void ButtonEventWorker::enqueue(DeviceJob job) {
    {
        std::lock_guard lock(m_jobsMutex);
        m_jobs.push_back(std::move(job));
    }
    m_flags.work.notify();
}

std::size_t ButtonEventWorker::pendingJobs() const {
    std::lock_guard lock(m_jobsMutex);
    return m_jobs.size();
}

// Each job is popped under the lock but run outside it. A job may therefore enqueue further jobs
// without deadlocking, and this loop runs those too.
void ButtonEventWorker::runJobs() {
    for (;;) {
        DeviceJob job;
        {
            std::lock_guard lock(m_jobsMutex);
            if (m_jobs.empty()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(m_link);
    }
}

}  // namespace gm

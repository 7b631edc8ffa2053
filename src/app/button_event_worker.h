#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "app/worker_actions.h"
#include "app/worker_flags.h"
#include "device/device_link.h"
#include "platform/ui_dispatcher.h"

namespace gm {

// Handles the flags the InputReportWorker sets: a DPI notice and a waiting press go to
// the UI thread with their report bytes. It also carries out the transfers the UI thread
// hands it (the blocks of a recoil adjustment), so that those never hold up the window.
// Between passes it sleeps on the flags' WorkSignal: a flag set, a transfer queued or
// the stop request wakes it at once, and nothing else does.
class ButtonEventWorker {
public:
    using DeviceJob = std::function<void(DeviceLink&)>;

    ButtonEventWorker(DeviceLink& link, WorkerFlags& flags, UiDispatcher& dispatcher,
                      WorkerActions& actions);
    ~ButtonEventWorker();
    ButtonEventWorker(const ButtonEventWorker&) = delete;
    ButtonEventWorker& operator=(const ButtonEventWorker&) = delete;

    void start();
    // Ends the thread after running the jobs already queued.
    void stop();
    bool running() const { return m_thread.joinable(); }

    // One pass: the flags, then the queued transfers.
    void runPass();
    // Queues transfers for the next pass and wakes the worker; safe from any thread.
    void enqueue(DeviceJob job);
    std::size_t pendingJobs() const;

private:
    void run();
    void runJobs();

    DeviceLink& m_link;
    WorkerFlags& m_flags;
    UiDispatcher& m_dispatcher;
    WorkerActions& m_actions;
    mutable std::mutex m_jobsMutex;
    std::deque<DeviceJob> m_jobs;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace gm

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>

#include "app/worker_actions.h"
#include "app/worker_flags.h"
#include "device/device_link.h"
#include "platform/ui_dispatcher.h"

namespace gm {

// Waits for the mouse's input reports on the read channel and reacts to report 6:
// button events set the shared flags for the ButtonEventWorker; a profile switch reads
// the status here and hands the new profile to the UI thread; recoil requests go to the
// UI thread with their direction (the last one is repeated for unknown events).
// It sleeps in its read until a report arrives, the channel fails or the link wakes it
// (stop, or discovery replacing the channel); without a working channel it sleeps until
// discovery opens one.
class InputReportWorker {
public:
    InputReportWorker(DeviceLink& link, WorkerFlags& flags, UiDispatcher& dispatcher,
                      WorkerActions& actions);
    ~InputReportWorker();
    InputReportWorker(const InputReportWorker&) = delete;
    InputReportWorker& operator=(const InputReportWorker&) = delete;

    void start();
    // Ends the thread at once, waking it (the program never needs to; tests and the
    // command line do).
    void stop();
    bool running() const { return m_thread.joinable(); }

    // One pass: read a report (waiting at most timeoutMs; < 0 until one arrives or the
    // read is woken) and act on it. False when there is no read channel or it failed.
    bool runPass(int timeoutMs);
    // Acts on one input report as read.
    void handleReport(std::span<const std::uint8_t> report);

    // The direction the next unknown event repeats: 1 stronger, 0 weaker (0 at start).
    int recoilDirection() const { return m_recoilDirection.load(); }

private:
    void run();

    DeviceLink& m_link;
    WorkerFlags& m_flags;
    UiDispatcher& m_dispatcher;
    WorkerActions& m_actions;
    std::atomic<int> m_recoilDirection{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace gm

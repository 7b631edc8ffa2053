/*
 * Runs one reader thread that loops over runPass and decodes each report in handleReport. A report
 * either sets the shared WorkerFlags and notifies their work signal, or posts a closure to the UI
 * dispatcher. stop must set the stop flag before waking the link's read, otherwise the woken loop
 * could begin another blocking read.
 */
#include "app/input_report_worker.h"

#include <array>

#include "config/profiles.h"
#include "device/report_header.h"

namespace gm {

InputReportWorker::InputReportWorker(DeviceLink& link, WorkerFlags& flags,
                                     UiDispatcher& dispatcher, WorkerActions& actions)
    : m_link(link), m_flags(flags), m_dispatcher(dispatcher), m_actions(actions) {}

InputReportWorker::~InputReportWorker() {
    stop();
}

void InputReportWorker::start() {
    if (m_thread.joinable()) {
        return;
    }
    // Reset so that a worker stopped and joined earlier can be started again.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void InputReportWorker::stop() {
    m_stop = true;
    m_link.wakeInputReader();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void InputReportWorker::run() {
    while (!m_stop.load()) {
        if (!runPass(-1)) {
            // No channel, or the mouse went away: sleep until discovery opens one.
            m_link.waitForReadChannel();
        }
    }
}

bool InputReportWorker::runPass(int timeoutMs) {
    std::array<std::uint8_t, kReportBufferSize> buffer{};
    const int n = m_link.ReadInputReport(buffer, timeoutMs);
    if (n < 0) {
        return false;
    }
    // Zero bytes means the read ended without a report (timed out or woken); the channel still
    // counts as working.
    if (n > 0) {
        handleReport(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
    }
    return true;
}

void InputReportWorker::handleReport(std::span<const std::uint8_t> report) {
    if (report.empty() || report[0] != INPUT_REPORT_ID) {
        return;
    }
    // Bytes missing from a short report read as 0.
    const std::uint8_t event = report.size() > 1 ? report[1] : 0;
    const std::uint8_t parameter = report.size() > 2 ? report[2] : 0;
    m_flags.lastParameter = parameter;

    if (event >= 0xF1) {
        if ((parameter & 0x80) != 0) {
            m_flags.pressedButtonCode = event;
            m_flags.dpiNotice = true;
        } else {
            m_flags.dpiNotice = false;
        }
        if (parameter != 0x80) {
            // Only this thread sets the flag: the code is stored before the flag is seen.
            if (!m_flags.pressToHandle.load()) {
                m_flags.pressedButtonCode = event;
                m_flags.pressToHandle = true;
            }
        }
        // One wake once the report's flags are all set, so that the pass sees both.
        if (m_flags.dpiNotice.load() || m_flags.pressToHandle.load()) {
            m_flags.work.notify();
        }
        return;
    }
    switch (event) {
    case 0xF0:
        return;
    case 3: {
        // The status is read synchronously on this reader thread; only the resulting profile
        // crosses to the UI thread.
        const StatusReport status = m_link.ReadStatus();
        const std::int32_t profile = profileFromStatus(status.byte(6));
        m_dispatcher.post([this, profile] { m_actions.followDeviceProfile(profile); });
        return;
    }
    case 1:
    case 2:
        // Event 1 sets direction 1 and event 2 sets direction 0; both then post like any other
        // event.
        m_recoilDirection = event == 1 ? 1 : 0;
        [[fallthrough]];
    default: {
        const int direction = m_recoilDirection.load();
        m_dispatcher.post([this, direction] { m_actions.adjustRecoil(direction); });
        return;
    }
    }
}

}  // namespace gm

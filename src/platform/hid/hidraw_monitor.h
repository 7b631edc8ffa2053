#pragma once

#include <memory>
#include <vector>

#include "device/device_notice_source.h"

struct udev;
struct udev_monitor;

namespace gm {

// Arrival and removal of hidraw nodes, from libudev. Listens to udevd's events, or to the
// kernel's where udevd does not run (containers); where neither can be heard it has no
// descriptor and no notices, and nothing fails.
class HidrawMonitor final : public DeviceNoticeSource {
public:
    HidrawMonitor();
    ~HidrawMonitor() override;
    HidrawMonitor(const HidrawMonitor&) = delete;
    HidrawMonitor& operator=(const HidrawMonitor&) = delete;

    int fileDescriptor() const override;
    std::vector<DeviceNotice> takeNotices() override;

    bool isListening() const { return m_monitor != nullptr; }

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

}  // namespace gm

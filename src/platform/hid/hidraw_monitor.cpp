/*
 * Reports hidraw nodes appearing and disappearing from a libudev netlink monitor that the window's
 * loop can poll through fileDescriptor. The constructor sets m_monitor only after every setup step
 * succeeded, so any failure leaves it null: no descriptor, no notices. takeNotices drains every
 * waiting event into Arrival or Removal notices.
 */
#include "platform/hid/hidraw_monitor.h"

#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

namespace gm {

HidrawMonitor::HidrawMonitor() {
    m_udev = udev_new();
    if (m_udev == nullptr) {
        return;
    }
    // Without udevd nothing is ever sent on the "udev" source: hear the kernel instead.
    const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    udev_monitor* monitor = udev_monitor_new_from_netlink(m_udev, source);
    if (monitor == nullptr) {
        return;
    }
    // The filter keeps only the hidraw subsystem, so other devices never wake the loop.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        return;
    }
    // Taking notices must never block the window.
    const int fd = udev_monitor_get_fd(monitor);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    m_monitor = monitor;
}

// m_udev can be set while m_monitor is null, after a failed setup, so each is released separately.
HidrawMonitor::~HidrawMonitor() {
    if (m_monitor != nullptr) {
        udev_monitor_unref(m_monitor);
    }
    if (m_udev != nullptr) {
        udev_unref(m_udev);
    }
}

int HidrawMonitor::fileDescriptor() const {
    return m_monitor != nullptr ? udev_monitor_get_fd(m_monitor) : -1;
}

std::vector<DeviceNotice> HidrawMonitor::takeNotices() {
    std::vector<DeviceNotice> notices;
    if (m_monitor == nullptr) {
        return notices;
    }
    // The monitor's socket does not block: this takes what is waiting.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        // Events without an action or node, and actions other than add and remove, are dropped;
        // each device is still unreferenced below.
        if (action != nullptr && node != nullptr) {
            const std::string_view a = action;
            if (a == "add") {
                notices.push_back({DeviceNoticeKind::Arrival, node});
            } else if (a == "remove") {
                notices.push_back({DeviceNoticeKind::Removal, node});
            }
        }
        udev_device_unref(device);
    }
    return notices;
}

}  // namespace gm

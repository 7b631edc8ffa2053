#pragma once

#include <string>

namespace gm {

enum class DeviceNoticeKind {
    Arrival,
    Removal,
};

// A HID node came or went; path is the one enumerations report (e.g. /dev/hidraw3).
struct DeviceNotice {
    DeviceNoticeKind kind = DeviceNoticeKind::Arrival;
    std::string path;

    friend bool operator==(const DeviceNotice&, const DeviceNotice&) = default;
};

}  // namespace gm

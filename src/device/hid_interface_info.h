#pragma once

#include <cstdint>
#include <string>

#include "device/hid_caps.h"

namespace gm {

// One top-level collection of a present HID device, as the enumeration lists it. Several
// collections may share one path (one hidraw node).
struct HidInterfaceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    HidCaps caps;
};

}  // namespace gm

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device_ids.h"
#include "device/hid_channel.h"
#include "device/hid_interface_info.h"

namespace gm {

enum class HidAccess {
    Read,   // input reports only
    Write,  // feature reports, both directions
};

// What the device link needs from the HID layer. Implemented by the real hidapi backend
// and by the emulated mouse.
class HidTransport {
public:
    // One member of an enumeration: the collection, or nothing when listing that member
    // failed (the search skips it).
    using Member = std::optional<HidInterfaceInfo>;

    virtual ~HidTransport() = default;

    // The present HID top-level collections, one member each. The identifiers are a hint:
    // a backend may leave out devices of other identifiers, or list them.
    virtual std::vector<Member> enumerate(DeviceIds wanted) = 0;
    // Opens a path; nullptr when that fails. The channel may outlive later enumerations.
    virtual std::shared_ptr<HidChannel> open(const std::string& path, HidAccess access) = 0;
    // Whether the last open that failed was refused for want of permission (the node
    // exists but this user may not open it).
    virtual bool lastOpenRefused() const { return false; }
};

}  // namespace gm

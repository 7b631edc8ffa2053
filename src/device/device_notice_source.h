#pragma once

#include <vector>

#include "device/device_notice.h"

namespace gm {

// Hot-plug notices. The window watches fileDescriptor() for readability and then takes
// the notices; a source with nothing to hear has no descriptor and never has notices.
class DeviceNoticeSource {
public:
    virtual ~DeviceNoticeSource() = default;
    // Readable while notices wait; -1 when there is nothing to watch.
    virtual int fileDescriptor() const = 0;
    // Every notice that arrived since the last call, oldest first; never blocks.
    virtual std::vector<DeviceNotice> takeNotices() = 0;
};

}  // namespace gm

#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid_transport.h"

namespace gm {

// The real mouse through hidapi (hidraw). Enumeration lists one member per top-level
// collection of each matching hidraw node, with the capabilities taken from the node's
// report descriptor in sysfs; both vendor collections usually share one node, which is
// then opened once per channel. The write channel is a hidapi handle; the read channel
// reads the node itself (HidrawReadChannel), so that a blocked read can be woken.
class HidapiTransport final : public HidTransport {
public:
    HidapiTransport();
    // sysfsRoot replaces /sys/class/hidraw, for tests.
    explicit HidapiTransport(std::filesystem::path sysfsRoot);

    std::vector<Member> enumerate(DeviceIds wanted) override;
    std::shared_ptr<HidChannel> open(const std::string& path, HidAccess access) override;
    bool lastOpenRefused() const override { return m_lastOpenRefused.load(); }

    // The report descriptor file of a node path such as /dev/hidraw3; nothing when the
    // path does not name a hidraw node.
    std::optional<std::filesystem::path> descriptorFileOf(const std::string& nodePath) const;

private:
    std::filesystem::path m_sysfsRoot;
    std::atomic<bool> m_lastOpenRefused{false};
};

}  // namespace gm

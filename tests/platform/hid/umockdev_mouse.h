#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/device_ids.h"
#include "device/emulated_mouse.h"

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;

namespace gm::test {

struct FakeNodeOptions {
    DeviceIds ids;                   // the identifiers sysfs gives the HID device
    std::string node = "hidraw3";    // the node's name under /dev
    std::size_t featureLength = 8;   // feature report 7 on the wire, report ID included
    std::size_t inputLength = 8;     // input report 6 on the wire, report ID included
    bool vendorCollections = true;   // false: an ordinary mouse collection only
};

// The report descriptor of the fake mouse: an ordinary mouse collection (report ID 1),
// then, with vendor collections, input report 6 on 0xFF00/1 and feature report 7 on
// 0xFF01/1 of the given lengths.
std::vector<std::uint8_t> fakeMouseDescriptor(const FakeNodeOptions& options);

// A USB mouse in a umockdev test bed: the USB device, its interface, the HID device with
// its report descriptor, and the hidraw class device with its node in /dev, as the
// kernel lays them out in sysfs. The node's ioctls are served by the emulated mouse's
// firmware on umockdev's worker thread, as the kernel would pass them to the device:
// HIDIOCGRDESCSIZE, HIDIOCGRDESC, HIDIOCGRAWINFO, HIDIOCSFEATURE(len), HIDIOCGFEATURE(len).
// A feature report whose length is not the descriptor's, or whose report ID the device
// does not have, is refused with EPIPE (the device stalls), and counted.
//
// The process must run with the umockdev preload library (LD_PRELOAD); programs it
// starts inherit the test bed through UMOCKDEV_DIR.
class UmockdevMouse {
public:
    explicit UmockdevMouse(FakeNodeOptions options = {});
    ~UmockdevMouse();
    UmockdevMouse(const UmockdevMouse&) = delete;
    UmockdevMouse& operator=(const UmockdevMouse&) = delete;

    // Whether the preload library is in place, so that /sys and /dev are the test bed's.
    static bool inMockEnvironment();

    EmulatedMouse& firmware() { return *m_firmware; }
    const FakeNodeOptions& options() const { return m_options; }
    std::string devicePath() const { return "/dev/" + m_options.node; }
    std::string sysPath() const;
    std::string rootDir() const;

    // From the feature report with this 0-based number on, every ioctl fails with ENODEV,
    // as on a node whose device was pulled out; the firmware is unplugged then.
    void goneAtReport(std::size_t report);
    // Feature reports served so far (those refused included).
    std::size_t featureReports() const { return m_featureReports.load(); }
    // The lengths of the feature reports that were refused for their length or ID.
    std::vector<std::size_t> refusedLengths() const;

    // An input report arrives on the node (readable by a program that opened it).
    bool sendInputReport(std::span<const std::uint8_t> report);
    // The kernel's "remove" uevent, then the device leaves sysfs and /dev.
    void remove();
    // The node's permission bits (what a user other than root meets).
    bool setNodeMode(unsigned mode);
    // Lets programs run as another user see the test bed (it is the creator's alone).
    bool allowOtherUsers();

private:
    static int onIoctl(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
    void serve(_UMockdevIoctlClient* client);
    std::string hidDeviceName() const;
    std::string hidPath() const;     // below /sys
    std::string hidrawPath() const;  // below /sys

    const FakeNodeOptions m_options;
    const std::vector<std::uint8_t> m_descriptor;
    std::unique_ptr<EmulatedMouse> m_firmware;
    std::shared_ptr<HidChannel> m_channel;
    _UMockdevTestbed* m_testbed = nullptr;
    _UMockdevIoctlBase* m_handler = nullptr;
    bool m_removed = false;
    std::atomic<bool> m_gone{false};  // the node answers ENODEV to everything

    std::atomic<std::size_t> m_featureReports{0};
    std::atomic<std::size_t> m_goneAt{SIZE_MAX};
    mutable std::mutex m_mutex;
    std::vector<std::size_t> m_refusedLengths;
};

}  // namespace gm::test

/*
 * Builds a fake USB mouse inside a umockdev test bed and answers the ioctls made on its hidraw
 * node. The constructor derives a report descriptor from the options and opens a write channel to
 * an EmulatedMouse. It then writes a sysfs record of four devices into the test bed and attaches
 * an ioctl handler to the node. serve runs for each ioctl: it answers descriptor queries from the
 * fields and passes feature reports to the channel. m_gone, m_goneAt and m_featureReports are
 * atomics shared by the test thread and the ioctl callback, and m_mutex guards m_refusedLengths.
 */
#include "umockdev_mouse.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <umockdev.h>

#include "device/report_header.h"

namespace gm::test {

namespace {

// Device paths below /sys, as the test bed takes them in a record.
constexpr const char* kUsbPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-4";
// Interface 1 of the USB device; the HID device in the record sits below it, and bInterfaceNumber
// and HID_PHYS name the same interface.
constexpr const char* kInterface = "1-4:1.1";
// Used for both the MAJOR property and the dev attribute, so the two agree.
constexpr unsigned kHidrawMajor = 241;

// Four lowercase hex digits, zero-padded, for idVendor, idProduct and PRODUCT: 0x1a2b gives "1a2b"
// and 0x12 gives "0012". The buffer holds the four digits and the terminator.
std::string hex4(std::uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", v);
    return text;
}

// Same as hex4 with uppercase digits, for HID_ID and the HID device's name: 0x1a2b gives "1A2B".
std::string hex4Upper(std::uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

// Two lowercase hex digits per byte with no separators, so {0x05, 0x01} gives "0501", the form the
// record's report_descriptor line carries. pair has room for two digits and the terminator.
std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// The report count item for count bytes of 8 bits.
void appendCount(std::vector<std::uint8_t>& d, std::size_t count) {
    // Counts up to 255 take one data byte. Larger ones take two, low byte first: 300 gives 0x2C,
    // then 0x01.
    if (count <= 0xFF) {
        d.insert(d.end(), {0x95, static_cast<std::uint8_t>(count)});
    } else {
        d.insert(d.end(), {0x96, static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)});
    }
}

}  // namespace

// With vendor collections off, only the fixed mouse part is returned. Otherwise one input and one
// feature collection are appended, with report counts taken from the options.
std::vector<std::uint8_t> fakeMouseDescriptor(const FakeNodeOptions& options) {
    // Five buttons, three bits of padding, 16-bit X and Y, report ID 1.
    std::vector<std::uint8_t> d = {
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09,
        0x19, 0x01, 0x29, 0x05, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03,
        0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F,
        0x75, 0x10, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0,
    };
    if (!options.vendorCollections) {
        return d;
    }
    d.insert(d.end(), {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, INPUT_REPORT_ID, 0x09, 0x01,
                       0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});
    // The report ID byte is not part of the counted data, so an inputLength of 8 gives a count of
    // 7 bytes of 8 bits.
    appendCount(d, options.inputLength - 1);
    d.insert(d.end(), {0x81, 0x02, 0xC0});
    d.insert(d.end(), {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, FEATURE_REPORT_ID, 0x09, 0x01,
                       0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});
    // As for input, a featureLength of 8 becomes a count of 7.
    appendCount(d, options.featureLength - 1);
    d.insert(d.end(), {0xB1, 0x02, 0xC0});
    return d;
}

// Scans the process's own memory map for the preload library's name. A missing or unreadable
// /proc/self/maps gives false.
bool UmockdevMouse::inMockEnvironment() {
    // The preload library is mapped into the process.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libumockdev-preload") != std::string::npos) {
            return true;
        }
    }
    return false;
}

UmockdevMouse::UmockdevMouse(FakeNodeOptions options)
    : m_options(std::move(options)), m_descriptor(fakeMouseDescriptor(m_options)) {
    // The firmware gets the same identifiers, lengths and collection choice as the descriptor, so
    // the channel's answers match what the descriptor declares.
    EmulatedMouseOptions firmware;
    firmware.ids = m_options.ids;
    firmware.featureLength = m_options.featureLength;
    firmware.inputLength = m_options.inputLength;
    firmware.vendorCollections = m_options.vendorCollections;
    m_firmware = std::make_unique<EmulatedMouse>(firmware);
    // Opened once with write access at the firmware's own path, and kept for every feature report
    // that serve passes on.
    m_channel = m_firmware->open(m_firmware->options().path, HidAccess::Write);

    m_testbed = umockdev_testbed_new();
    const std::string vid = hex4(m_options.ids.vendorId);
    const std::string pid = hex4(m_options.ids.productId);
    // The node name without its first six characters is the minor number: "hidraw3" gives "3". A
    // name shorter than six characters makes substr throw std::out_of_range.
    const std::string minor = m_options.node.substr(6);
    // The blocks are the USB device, its interface, the HID device with its descriptor, and the
    // hidraw device, whose L: line links back to the HID device. Each block starts with P: and
    // ends with a blank line.
    const std::string record =
        std::string("P: ") + kUsbPath + "\n"
        "N: bus/usb/001/009\n"
        "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: BUSNUM=001\nE: DEVNUM=009\n"
        "E: PRODUCT=" + vid + "/" + pid + "/100\n"
        "A: idVendor=" + vid + "\nA: idProduct=" + pid + "\nA: bcdDevice=0100\n"
        "A: manufacturer=Test Maker\nA: product=Test Mouse\nA: busnum=1\nA: devnum=9\n\n"
        "P: " + kUsbPath + "/" + kInterface + "\n"
        "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: INTERFACE=3/0/0\n"
        "A: bInterfaceNumber=01\nA: bInterfaceClass=03\n\n"
        "P: " + hidPath() + "\n"
        "E: SUBSYSTEM=hid\nE: HID_ID=0003:0000" + hex4Upper(m_options.ids.vendorId) + ":0000" +
        hex4Upper(m_options.ids.productId) + "\n"
        "E: HID_NAME=Test Maker Test Mouse\nE: HID_PHYS=usb-0000:00:14.0-4/input1\nE: HID_UNIQ=\n"
        "H: report_descriptor=" + hexBytes(m_descriptor) + "\n\n"
        "P: " + hidrawPath() + "\n"
        "N: " + m_options.node + "\n"
        "E: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + m_options.node + "\n"
        "E: MAJOR=" + std::to_string(kHidrawMajor) + "\nE: MINOR=" + minor + "\n"
        "A: dev=" + std::to_string(kHidrawMajor) + ":" + minor + "\n"
        "L: device=../../../" + hidDeviceName() + "\n\n";
    GError* error = nullptr;
    m_handler = umockdev_ioctl_base_new();
    // this is passed as the signal's user data and cast back in onIoctl, so the object must
    // outlive the attachment.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&UmockdevMouse::onIoctl), this);
    // A throwing constructor runs no destructor, so both GObjects are released here before the
    // throw. If neither call set error, the message is "unknown".
    if (!umockdev_testbed_add_from_string(m_testbed, record.c_str(), &error) ||
        !umockdev_testbed_attach_ioctl(m_testbed, devicePath().c_str(), m_handler, &error)) {
        const std::string message = error != nullptr ? error->message : "unknown";
        g_clear_error(&error);
        g_object_unref(m_testbed);
        g_object_unref(m_handler);
        throw std::runtime_error("umockdev: " + message);
    }
}

// remove() has already detached the handler, so the detach happens here only when remove() never
// ran. The two references are dropped afterwards.
UmockdevMouse::~UmockdevMouse() {
    if (m_testbed != nullptr) {
        if (!m_removed) {
            umockdev_testbed_detach_ioctl(m_testbed, devicePath().c_str(), nullptr);
        }
        g_object_unref(m_testbed);
    }
    if (m_handler != nullptr) {
        g_object_unref(m_handler);
    }
}

std::string UmockdevMouse::hidDeviceName() const {
    // Bus (USB), identifiers, and the kernel's running number of HID devices.
    return "0003:" + hex4Upper(m_options.ids.vendorId) + ":" + hex4Upper(m_options.ids.productId) + ".0007";
}

// This path lies below /sys. hidrawPath and sysPath build on it, so the record and remove() name
// the same devices.
std::string UmockdevMouse::hidPath() const {
    return std::string(kUsbPath) + "/" + kInterface + "/" + hidDeviceName();
}

std::string UmockdevMouse::sysPath() const {
    return "/sys" + hidrawPath();
}

std::string UmockdevMouse::hidrawPath() const {
    return hidPath() + "/hidraw/" + m_options.node;
}

// Copies the test bed's root into a std::string and frees the GLib string. A null root gives an
// empty path.
std::string UmockdevMouse::rootDir() const {
    gchar* root = umockdev_testbed_get_root_dir(m_testbed);
    std::string path = root != nullptr ? root : "";
    g_free(root);
    return path;
}

// m_goneAt starts at SIZE_MAX, so until this is called no feature report number reaches it.
void UmockdevMouse::goneAtReport(std::size_t report) {
    m_goneAt = report;
}

// Returns a copy taken under the lock, because serve appends on umockdev's worker thread.
std::vector<std::size_t> UmockdevMouse::refusedLengths() const {
    std::lock_guard lock(m_mutex);
    return m_refusedLengths;
}

// Writes into the test bed's end of the node, so a program reading the node sees the bytes as
// incoming data. Returns false when there is no such end or the write is short.
bool UmockdevMouse::sendInputReport(std::span<const std::uint8_t> report) {
    const int master = umockdev_testbed_get_dev_fd(m_testbed, devicePath().c_str());
    if (master < 0) {
        return false;
    }
    return ::write(master, report.data(), report.size()) == static_cast<ssize_t>(report.size());
}

// Only the first call acts, since m_removed is set only after every step has run.
void UmockdevMouse::remove() {
    if (m_removed) {
        return;
    }
    // m_gone is set before the firmware is unplugged and the node is torn down, so ioctls that
    // arrive meanwhile get ENODEV.
    m_gone = true;
    m_firmware->unplug();
    // The node hangs up as a hidraw node does when its device goes: a reader wakes with
    // an error. The test bed's end of the node is swapped for /dev/null, which the test
    // bed closes in its place later.
    const int master = umockdev_testbed_get_dev_fd(m_testbed, devicePath().c_str());
    // If either descriptor is missing, the swap is skipped and only the uevent and removal follow.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (master >= 0 && null >= 0) {
        ::dup2(null, master);
    }
    if (null >= 0) {
        ::close(null);
    }
    // The remove uevent is sent while the device is still in sysfs. The handler is detached next
    // and the device removed last.
    umockdev_testbed_uevent(m_testbed, sysPath().c_str(), "remove");
    umockdev_testbed_detach_ioctl(m_testbed, devicePath().c_str(), nullptr);
    umockdev_testbed_remove_device(m_testbed, sysPath().c_str());
    m_removed = true;
}

bool UmockdevMouse::setNodeMode(unsigned mode) {
    // The node is the test bed's stand-in for the device file; chmod reaches what it
    // stands for.
    return ::chmod((rootDir() + devicePath()).c_str(), mode) == 0;
}

bool UmockdevMouse::allowOtherUsers() {
    // The preload library of a program run by another user reads the test bed and
    // connects to the node's ioctl socket before the node itself is opened.
    const std::string root = rootDir();
    // The root directory is changed first. The socket's chmod runs only if that succeeded, and
    // both must succeed to give true.
    return ::chmod(root.c_str(), 0755) == 0 && ::chmod((root + "/ioctl" + devicePath()).c_str(), 0777) == 0;
}

// Static trampoline for the GObject signal; self is the object given at connection. TRUE marks the
// call as handled, and serve completes the client in every branch.
int UmockdevMouse::onIoctl(_UMockdevIoctlBase*, _UMockdevIoctlClient* client, void* self) {
    static_cast<UmockdevMouse*>(self)->serve(client);
    return TRUE;
}

void UmockdevMouse::serve(_UMockdevIoctlClient* client) {
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // For feature requests the buffer length is carried in the request itself, so
    // HIDIOCSFEATURE(8) gives a size of 8.
    const std::size_t size = _IOC_SIZE(request);
    auto fail = [&](int error) { umockdev_ioctl_client_complete(client, -1, error); };
    // The resolved buffer is written back to the caller when the call completes.
    std::unique_ptr<UMockdevIoctlData, void (*)(gpointer)> resolved(nullptr, g_object_unref);
    // Each call replaces the buffer resolved before it. Null means umockdev could not map the
    // caller's memory, and every branch turns that into EFAULT.
    auto resolve = [&](std::size_t length) -> std::uint8_t* {
        resolved.reset(umockdev_ioctl_data_resolve(arg, 0, length, nullptr));
        return resolved ? resolved->data : nullptr;
    };

    // Only hidraw requests of type 'H' are served; any other type gets ENOTTY.
    if (_IOC_TYPE(request) != 'H') {
        fail(ENOTTY);
        return;
    }
    // Feature requests are counted before any check, refused ones included. fetch_add returns the
    // old count, so the first request is number 0 and goneAtReport(0) fails it. Once one request
    // fails, m_gone keeps every later ioctl failing.
    const bool isFeature = _IOC_NR(request) == 0x06 || _IOC_NR(request) == 0x07;
    if (isFeature) {
        const std::size_t number = m_featureReports.fetch_add(1);
        if (number >= m_goneAt.load() || m_gone.load()) {
            m_gone = true;
            m_firmware->unplug();
            fail(ENODEV);
            return;
        }
    } else if (m_gone.load()) {
        fail(ENODEV);
        return;
    }

    // The descriptor's length is written into the caller's buffer as an int.
    if (request == HIDIOCGRDESCSIZE) {
        std::uint8_t* out = resolve(sizeof(int));
        const int length = static_cast<int>(m_descriptor.size());
        if (out == nullptr) {
            fail(EFAULT);
            return;
        }
        std::memcpy(out, &length, sizeof length);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    if (request == HIDIOCGRDESC) {
        std::uint8_t* out = resolve(sizeof(hidraw_report_descriptor));
        if (out == nullptr) {
            fail(EFAULT);
            return;
        }
        auto* descriptor = reinterpret_cast<hidraw_report_descriptor*>(out);
        // size is read from the caller's own struct. A size above HID_MAX_DESCRIPTOR_SIZE gives
        // EINVAL. Otherwise at most the descriptor's length is copied, so a size of 10 copies 10
        // bytes from a longer descriptor.
        if (descriptor->size > HID_MAX_DESCRIPTOR_SIZE) {
            fail(EINVAL);
            return;
        }
        const std::size_t n = std::min<std::size_t>(descriptor->size, m_descriptor.size());
        std::memcpy(descriptor->value, m_descriptor.data(), n);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    if (request == HIDIOCGRAWINFO) {
        std::uint8_t* out = resolve(sizeof(hidraw_devinfo));
        if (out == nullptr) {
            fail(EFAULT);
            return;
        }
        // Zero-initialised, so fields not set here reach the caller as zero. Vendor and product go
        // into the struct's signed 16-bit fields.
        hidraw_devinfo info{};
        info.bustype = 3;  // USB
        info.vendor = static_cast<__s16>(m_options.ids.vendorId);
        info.product = static_cast<__s16>(m_options.ids.productId);
        std::memcpy(out, &info, sizeof info);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    if (isFeature) {
        // A zero-length feature request has no buffer and fails with EFAULT.
        std::uint8_t* data = size > 0 ? resolve(size) : nullptr;
        if (data == nullptr) {
            fail(EFAULT);
            return;
        }
        // The device knows one feature report, of one length.
        if (!m_options.vendorCollections || size != m_options.featureLength || data[0] != FEATURE_REPORT_ID) {
            // A refused request is recorded with its length. With default options
            // HIDIOCSFEATURE(9) records 9, and an 8-byte request whose first byte is another
            // report ID records 8.
            std::lock_guard lock(m_mutex);
            m_refusedLengths.push_back(size);
            fail(EPIPE);
            return;
        }
        // Number 6 sends the caller's bytes to the firmware. Number 7 fills the resolved buffer
        // from it, and that buffer is written back on completion.
        const bool set = _IOC_NR(request) == 0x06;
        const bool ok = set ? m_channel->sendFeatureReport(data, size) : m_channel->getFeatureReport(data, size);
        // A channel failure is reported as ENODEV, the same as a pulled device.
        if (!ok) {
            fail(ENODEV);
            return;
        }
        // On success the ioctl returns the full report length.
        umockdev_ioctl_client_complete(client, static_cast<long>(size), 0);
        return;
    }
    // Other 'H' requests are not served and get EINVAL.
    fail(EINVAL);
}

}  // namespace gm::test

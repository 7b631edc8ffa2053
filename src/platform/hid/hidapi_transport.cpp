/*
 * Finds and opens the mouse's HID interfaces. enumerate asks hidapi for matching devices, groups
 * its entries by node path, then reads each node's report descriptor from sysfs and lists one
 * member per top-level collection, falling back to hidapi's usages when no descriptor can be read.
 * open hands the input reader a HidrawReadChannel on the raw node and every other access a hidapi
 * handle, retrying while permission is refused. Every hidapi global call runs under one
 * process-wide mutex.
 */
#include "platform/hid/hidapi_transport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include <hidapi/hidapi.h>

#include "platform/file_ops.h"
#include "platform/hid/hidraw_read_channel.h"
#include "platform/hid/report_descriptor.h"

namespace gm {

namespace {

// hidapi 0.13.1 keeps one error string for its global calls (init, enumerate, open):
// those are made one at a time.
std::mutex& globalCallMutex() {
    // A function-local static is created on first use, so the mutex exists before any caller locks
    // it.
    static std::mutex mutex;
    return mutex;
}

bool ensureInitialised() {
    // hid_init runs once; a failure is remembered and never retried, so every later enumerate or
    // open returns nothing.
    static const bool ok = hid_init() == 0;
    return ok;
}

// A node may appear before udev has given it its permissions.
constexpr int kOpenAttempts = 10;
// Ten attempts 50 ms apart: a node refused the whole time is given up after roughly half a second.
constexpr std::chrono::milliseconds kOpenRetryPause{50};

bool isHidrawName(const std::string& name) {
    constexpr std::string_view prefix = "hidraw";
    // "hidraw3" passes; "hidraw", "hidraw3a" and names with another prefix fail.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

// One hid_device. Each channel is used by one thread at a time (the input reader, or the
// link under its lock); it is closed only when nobody holds it any more.
class HidapiChannel final : public HidChannel {
public:
    explicit HidapiChannel(hid_device* device) : m_device(device) {}
    ~HidapiChannel() override { hid_close(m_device); }
    HidapiChannel(const HidapiChannel&) = delete;
    HidapiChannel& operator=(const HidapiChannel&) = delete;

    bool sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        // Succeeds only when hidapi reports the whole length as sent.
        return hid_send_feature_report(m_device, data, length) == static_cast<int>(length);
    }
    bool getFeatureReport(std::uint8_t* data, std::size_t length) override {
        // Any positive count counts as success, even a report shorter than length.
        return hid_get_feature_report(m_device, data, length) > 0;
    }
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        // Every negative timeout is passed as -1, hidapi's blocking read.
        return hid_read_timeout(m_device, data, length, timeoutMs < 0 ? -1 : timeoutMs);
    }
    // hidapi's read cannot be woken: the read channel is a HidrawReadChannel instead.
    void interruptRead() override {}

private:
    hid_device* m_device;
};

}  // namespace

HidapiTransport::HidapiTransport() : HidapiTransport("/sys/class/hidraw") {}

HidapiTransport::HidapiTransport(std::filesystem::path sysfsRoot) : m_sysfsRoot(std::move(sysfsRoot)) {}

std::vector<HidTransport::Member> HidapiTransport::enumerate(DeviceIds wanted) {
    struct Node {
        std::string path;
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        std::vector<HidCaps> listedUsages;  // hidapi's own view, when sysfs cannot be read
    };
    std::vector<Node> nodes;
    {
        std::lock_guard lock(globalCallMutex());
        if (!ensureInitialised()) {
            return {};
        }
        // hidapi may list one node several times, once per usage; the loop below merges them by
        // path.
        hid_device_info* list = hid_enumerate(wanted.vendorId, wanted.productId);
        for (const hid_device_info* d = list; d != nullptr; d = d->next) {
            if (d->path == nullptr) {
                continue;
            }
            const std::string path = d->path;
            // Linear search keeps the nodes in hidapi's order; the lists are short.
            auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.path == path; });
            if (it == nodes.end()) {
                nodes.push_back({path, d->vendor_id, d->product_id, {}});
                it = nodes.end() - 1;
            }
            HidCaps caps;
            caps.usagePage = d->usage_page;
            caps.usage = d->usage;
            it->listedUsages.push_back(caps);
        }
        hid_free_enumeration(list);
    }

    // The sysfs reads and parsing happen after the mutex is released, so they never hold up other
    // hidapi calls.
    std::vector<Member> members;
    for (const Node& node : nodes) {
        std::vector<TopLevelCollection> collections;
        // A path that is not a hidraw node, or an unreadable file, leaves collections empty and
        // falls through to hidapi's usages.
        if (const auto file = descriptorFileOf(node.path)) {
            std::string bytes;
            if (readFileBytes(*file, bytes)) {
                const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
                collections = ReportDescriptor::parse({data, bytes.size()}).collections;
            }
        }
        auto add = [&](const HidCaps& caps) {
            HidInterfaceInfo info;
            info.path = node.path;
            info.vendorId = node.vendorId;
            info.productId = node.productId;
            info.caps = caps;
            members.emplace_back(std::move(info));
        };
        if (!collections.empty()) {
            for (const TopLevelCollection& c : collections) {
                add(c.caps);
            }
        } else {
            // Without the descriptor the lengths are unknown (0); the usages still tell
            // the channels apart.
            for (const HidCaps& caps : node.listedUsages) {
                add(caps);
            }
        }
    }
    return members;
}

std::shared_ptr<HidChannel> HidapiTransport::open(const std::string& path, HidAccess access) {
    // Only EACCES retries, because a freshly added node can briefly lack its permissions.
    for (int attempt = 1;; ++attempt) {
        hid_device* device = nullptr;
        int error = 0;
        if (access == HidAccess::Read) {
            // The input reader's channel reads the node itself, so that it can be woken.
            errno = 0;
            const int fd = HidrawReadChannel::openNode(path);
            error = errno;
            if (fd >= 0) {
                auto channel = std::make_shared<HidrawReadChannel>(fd);
                // A channel whose eventfd could not be made is returned as nothing, without
                // retrying.
                return channel->valid() ? channel : nullptr;
            }
        } else {
            std::lock_guard lock(globalCallMutex());
            if (!ensureInitialised()) {
                return nullptr;
            }
            errno = 0;
            device = hid_open_path(path.c_str());
            error = errno;
        }
        if (device != nullptr) {
            return std::make_shared<HidapiChannel>(device);
        }
        if (error != EACCES || attempt >= kOpenAttempts) {
            // Records whether the final failure was a permission refusal, for lastOpenRefused.
            m_lastOpenRefused = error == EACCES || error == EPERM;
            return nullptr;
        }
        std::this_thread::sleep_for(kOpenRetryPause);
    }
}

std::optional<std::filesystem::path> HidapiTransport::descriptorFileOf(const std::string& nodePath) const {
    const std::string name = std::filesystem::path(nodePath).filename().string();
    if (!isHidrawName(name)) {
        return std::nullopt;
    }
    // "/dev/hidraw3" gives <sysfsRoot>/hidraw3/device/report_descriptor.
    return m_sysfsRoot / name / "device" / "report_descriptor";
}

}  // namespace gm

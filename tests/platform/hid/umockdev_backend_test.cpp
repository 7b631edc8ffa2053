// The hidapi backend as the program links it (hidraw, libudev enumeration, sysfs, the
// node's ioctls) against a fake kernel node whose device is the emulated mouse.
#include <array>
#include <chrono>
#include <future>
#include <vector>

#include <poll.h>

#include <gtest/gtest.h>

#include "device/device_link.h"
#include "device/recording_pacer.h"
#include "platform/hid/hidapi_transport.h"
#include "platform/hid/hidraw_monitor.h"
#include "umockdev_mouse.h"

namespace gm {
namespace {

using test::FakeNodeOptions;
using test::UmockdevMouse;

// Every test stops at SetUp unless the process runs under the umockdev preload library, which
// supplies the fake node.
class UmockdevBackend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UmockdevMouse::inMockEnvironment())
            << "run with LD_PRELOAD=libumockdev-preload.so.0 (ctest sets it)";
    }
};

TEST_F(UmockdevBackend, FeatureReportLengthsComeFromTheReportDescriptor) {
    // Covers feature report lengths from 8 up to 256 bytes, each with a fresh fake node and
    // transport.
    for (const std::size_t length : {8u, 16u, 64u, 256u}) {
        SCOPED_TRACE(length);
        FakeNodeOptions options;
        options.featureLength = length;
        UmockdevMouse mouse(options);
        HidapiTransport transport;

        // One node, three collections, each with the lengths its descriptor gives.
        std::vector<HidCaps> caps;
        // An empty filter enumerates every device; each collection of the one node shows up as its
        // own entry with the same path and identifiers.
        for (const auto& member : transport.enumerate({})) {
            ASSERT_TRUE(member);
            EXPECT_EQ(member->path, mouse.devicePath());
            EXPECT_EQ(member->vendorId, VENDOR_ID);
            EXPECT_EQ(member->productId, PRODUCT_ID);
            caps.push_back(member->caps);
        }
        // Only the third collection carries a feature length, and it equals the configured one.
        EXPECT_EQ(caps, (std::vector<HidCaps>{{0x01, 0x02, 6, 0, 0},
                                              {0xFF00, 0x01, 8, 0, 0},
                                              {0xFF01, 0x01, 0, 0, static_cast<std::uint16_t>(length)}}));

        RecordingPacer pacer;
        DeviceLink link(transport, pacer);
        ASSERT_TRUE(link.DiscoverDevice());
        EXPECT_TRUE(link.hasReadChannel());
        ASSERT_TRUE(link.hasWriteChannel());
        EXPECT_FALSE(link.accessRefused());
        EXPECT_EQ(link.devicePath(), mouse.devicePath());
        // The link takes its feature length from the enumerated caps, not from a fixed size.
        EXPECT_EQ(link.featureLength(), length);

        // A block through the node into the firmware's memory and back.
        const std::array<std::uint8_t, 3> block = {0x11, 0x22, 0x33};
        // Three bytes written at 0x0401 land at 0x0401 to 0x0403 of the emulated firmware's
        // memory.
        ASSERT_TRUE(link.WriteBlock(0x0401, block));
        EXPECT_EQ(mouse.firmware().memoryAt(0x0401), 0x11);
        EXPECT_EQ(mouse.firmware().memoryAt(0x0403), 0x33);
        std::array<std::uint8_t, 3> back{};
        ASSERT_TRUE(link.ReadBlock(0x0401, back));
        EXPECT_EQ(back, block);
        const StatusReport status = link.ReadStatus();
        EXPECT_TRUE(status.received);
        EXPECT_EQ(status.byte(6), 0x02);

        // The device refuses a report of another length: none was sent.
        EXPECT_TRUE(mouse.refusedLengths().empty());
        // One exchange per feature report sent, and every exchange is exactly the descriptor's
        // length; together with the empty refused list this shows no report of another length went
        // out.
        const auto exchanges = mouse.firmware().exchanges();
        ASSERT_EQ(exchanges.size(), mouse.featureReports());
        for (const FeatureExchange& e : exchanges) {
            ASSERT_EQ(e.bytes.size(), length);
        }
    }
}

// Discovery still finds the mouse, but with no vendor collections there is neither channel, so
// even the closing notice is not sent.
TEST_F(UmockdevBackend, AMouseWithoutTheVendorCollectionsIsSeenButNothingIsSent) {
    FakeNodeOptions options;
    options.vendorCollections = false;
    UmockdevMouse mouse(options);
    HidapiTransport transport;
    RecordingPacer pacer;
    DeviceLink link(transport, pacer);
    EXPECT_TRUE(link.DiscoverDevice());
    EXPECT_FALSE(link.hasReadChannel());
    EXPECT_FALSE(link.hasWriteChannel());
    EXPECT_FALSE(link.SendClosingNotice());
    EXPECT_EQ(mouse.featureReports(), 0u);
}

// A node with other identifiers is invisible to a default link and found only by a link given
// those identifiers.
TEST_F(UmockdevBackend, OtherIdentifiersAreFoundOnlyWhenAskedFor) {
    FakeNodeOptions options;
    options.ids = {0x1234, 0x5678};
    UmockdevMouse mouse(options);
    HidapiTransport transport;
    RecordingPacer pacer;

    DeviceLink usual(transport, pacer);
    EXPECT_FALSE(usual.DiscoverDevice());
    EXPECT_FALSE(usual.hasWriteChannel());

    DeviceLink other(transport, pacer, options.ids);
    ASSERT_TRUE(other.DiscoverDevice());
    ASSERT_TRUE(other.hasWriteChannel());
    EXPECT_EQ(other.devicePath(), mouse.devicePath());
    EXPECT_TRUE(other.ReadStatus().received);
}

// The read channel reads the node itself: a report the mouse sends arrives whole, and a
// reader blocked on the node is woken at once.
TEST_F(UmockdevBackend, InputReportsArriveOnTheReadChannel) {
    UmockdevMouse mouse;
    HidapiTransport transport;
    RecordingPacer pacer;
    DeviceLink link(transport, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_TRUE(link.hasReadChannel());
    EXPECT_EQ(link.readCaps().inputReportByteLength, 8);

    std::array<std::uint8_t, 8> into{};
    // A 5000 ms timeout lets the reader wait while the mouse sends; the result is the byte count,
    // 8.
    auto reader = std::async(std::launch::async, [&] { return link.ReadInputReport(into, 5000); });
    const std::array<std::uint8_t, 8> press = {INPUT_REPORT_ID, 0xF3, 0x00, 0x0A, 0x0D, 0x03, 0x7F, 0x11};
    ASSERT_TRUE(mouse.sendInputReport(press));
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(reader.get(), 8);
    EXPECT_EQ(into, press) << "the bytes arrive as sent";

    // A timeout of -1 blocks until woken; after wakeInputReader the read returns 0, not an error.
    auto blocked = std::async(std::launch::async, [&] { return link.ReadInputReport(into, -1); });
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    link.wakeInputReader();
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(blocked.get(), 0);
}

// The kernel's removal reaches the hot-plug monitor with the node's path, and the link
// fails at once instead of waiting on a node that is gone.
TEST_F(UmockdevBackend, RemovalIsSeenByTheMonitorAndEndsTheTransfers) {
    UmockdevMouse mouse;
    HidrawMonitor monitor;
    ASSERT_TRUE(monitor.isListening());
    HidapiTransport transport;
    RecordingPacer pacer;
    DeviceLink link(transport, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    EXPECT_TRUE(monitor.takeNotices().empty());
    std::array<std::uint8_t, 8> into{};
    // Starts a blocking read first, so the test shows that removal ends a read already waiting.
    auto reader = std::async(std::launch::async, [&] { return link.ReadInputReport(into, -1); });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

    mouse.remove();
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the reader hangs";
    // The read ends with -1 on removal, unlike the 0 of a wake-up.
    EXPECT_EQ(reader.get(), -1);
    pollfd fd = {monitor.fileDescriptor(), POLLIN, 0};
    // Waits for the monitor's descriptor to become readable before taking notices, so the removal
    // event has arrived.
    ASSERT_EQ(::poll(&fd, 1, 5000), 1);
    const auto notices = monitor.takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (DeviceNotice{DeviceNoticeKind::Removal, link.devicePath()}));

    const std::array<std::uint8_t, 1> block = {1};
    // Once the node is gone every transfer fails without reaching the firmware, and a fresh
    // discovery finds nothing.
    EXPECT_FALSE(link.WriteBlock(0x0001, block));
    EXPECT_FALSE(link.ReadStatus().received);
    EXPECT_EQ(mouse.firmware().applyCount(), 0);
    DeviceLink again(transport, pacer);
    EXPECT_FALSE(again.DiscoverDevice()) << "the node left sysfs";
}

}  // namespace
}  // namespace gm

/*
 * Checks the hidapi-based transport, the hidraw read channel and the hidraw monitor without
 * needing a mouse. Searches use identifiers that no device has, the descriptor lookup is checked
 * as a mapping of paths under a given root, and the read channel runs over a pipe whose write end
 * plays the device.
 */
#include "platform/hid/hidapi_transport.h"
#include "platform/hid/hidraw_monitor.h"
#include "platform/hid/hidraw_read_channel.h"

#include <chrono>
#include <future>

#include <unistd.h>

#include <gtest/gtest.h>

#include "device/device_link.h"
#include "device/recording_pacer.h"

namespace gm {
namespace {

TEST(HidapiTransport, FindsNothingWithoutTheMouseAndDoesNotFail) {
    HidapiTransport transport;
    // Identifiers that no device has: the search must come back empty, not fail.
    const DeviceIds nobody{0x1209, 0xFFFE};
    // Any member that is found must still carry the requested identifiers; normally the loop sees
    // none.
    for (const auto& member : transport.enumerate(nobody)) {
        ASSERT_TRUE(member);
        EXPECT_EQ(member->vendorId, nobody.vendorId);
        EXPECT_EQ(member->productId, nobody.productId);
    }
    RecordingPacer pacer;
    // With nothing found, discovery fails and the link keeps no write channel, so the closing
    // notice cannot be sent.
    DeviceLink link(transport, pacer, nobody);
    EXPECT_FALSE(link.DiscoverDevice());
    EXPECT_FALSE(link.hasWriteChannel());
    EXPECT_FALSE(link.SendClosingNotice());
    EXPECT_EQ(transport.open("/dev/hidraw-that-does-not-exist", HidAccess::Write), nullptr);
    EXPECT_EQ(transport.open("/dev/hidraw-that-does-not-exist", HidAccess::Read), nullptr);
}

TEST(HidapiTransport, DescriptorFilesOnlyForHidrawNodes) {
    // With this root, /dev/hidrawN maps to root/hidrawN/device/report_descriptor.
    const HidapiTransport transport("/sysroot/hidraw");
    EXPECT_EQ(transport.descriptorFileOf("/dev/hidraw3"),
              std::filesystem::path("/sysroot/hidraw/hidraw3/device/report_descriptor"));
    EXPECT_EQ(transport.descriptorFileOf("/dev/hidraw12"),
              std::filesystem::path("/sysroot/hidraw/hidraw12/device/report_descriptor"));
    // Only /dev/hidraw followed by digits maps. An empty path, a missing number, letters, extra
    // path parts or another device give an empty result.
    for (const char* bad : {"", "/dev/hidraw", "/dev/hidrawX", "/dev/hidraw3/..", "/dev/sda1", "/dev/hidraw1/../../etc"}) {
        EXPECT_FALSE(transport.descriptorFileOf(bad)) << bad;
    }
}

// The read channel over a pipe standing in for a hidraw node: reports, timeouts, a wake
// from another thread (before or during the read) and the node going away.
TEST(HidrawReadChannel, ReadsReportsAndWakesAtOnce) {
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    // The read end of the pipe stands in for the hidraw node.
    HidrawReadChannel channel(fds[0]);
    ASSERT_TRUE(channel.valid());
    std::uint8_t into[8] = {};

    const std::uint8_t report[3] = {6, 0xF3, 0x00};
    ASSERT_EQ(::write(fds[1], report, sizeof report), 3);
    ASSERT_EQ(channel.readInputReport(into, sizeof into, -1), 3);
    EXPECT_EQ(into[1], 0xF3);
    EXPECT_EQ(channel.readInputReport(into, sizeof into, 0), 0) << "nothing waiting: a timed read times out";

    channel.interruptRead();
    EXPECT_EQ(channel.readInputReport(into, sizeof into, -1), 0) << "a wake before the read ends it";
    auto blocked = std::async(std::launch::async, [&] { return channel.readInputReport(into, sizeof into, -1); });
    channel.interruptRead();
    // The wait is bounded by five seconds, so a lost wake fails the test.
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(blocked.get(), 0);
    EXPECT_EQ(channel.readInputReport(into, sizeof into, 0), 0) << "one wake ends one read";

    ASSERT_EQ(::write(fds[1], report, sizeof report), 3);
    ::close(fds[1]);  // the node goes away: what was sent is still read, then it fails
    EXPECT_EQ(channel.readInputReport(into, sizeof into, -1), 3);
    // After end of file, every further read keeps failing.
    EXPECT_EQ(channel.readInputReport(into, sizeof into, -1), -1);
    EXPECT_EQ(channel.readInputReport(into, sizeof into, -1), -1);
    EXPECT_FALSE(channel.sendFeatureReport(report, sizeof report)) << "a pipe takes no feature reports";
}

TEST(HidrawMonitor, HearsNothingAndFailsNothingWhereNothingHappens) {
    HidrawMonitor monitor;
    // The monitor is listening exactly when it holds a descriptor, and with no events, repeated
    // takes stay empty.
    EXPECT_EQ(monitor.isListening(), monitor.fileDescriptor() >= 0);
    EXPECT_TRUE(monitor.takeNotices().empty());
    EXPECT_TRUE(monitor.takeNotices().empty());
}

}  // namespace
}  // namespace gm

#include "platform/hid/hidapi_transport.h"
#include "platform/hid/hidraw_monitor.h"

#include <gtest/gtest.h>

#include "device/device_link.h"
#include "device/recording_pacer.h"

namespace gm {
namespace {

TEST(HidapiTransport, FindsNothingWithoutTheMouseAndDoesNotFail) {
    HidapiTransport transport;
    // Identifiers that no device has: the search must come back empty, not fail.
    const DeviceIds nobody{0x1209, 0xFFFE};
    for (const auto& member : transport.enumerate(nobody)) {
        ASSERT_TRUE(member);
        EXPECT_EQ(member->vendorId, nobody.vendorId);
        EXPECT_EQ(member->productId, nobody.productId);
    }
    RecordingPacer pacer;
    DeviceLink link(transport, pacer, nobody);
    EXPECT_FALSE(link.DiscoverDevice());
    EXPECT_FALSE(link.hasWriteChannel());
    EXPECT_FALSE(link.SendClosingNotice());
    EXPECT_EQ(transport.open("/dev/hidraw-that-does-not-exist", HidAccess::Write), nullptr);
}

TEST(HidapiTransport, DescriptorFilesOnlyForHidrawNodes) {
    const HidapiTransport transport("/sysroot/hidraw");
    EXPECT_EQ(transport.descriptorFileOf("/dev/hidraw3"),
              std::filesystem::path("/sysroot/hidraw/hidraw3/device/report_descriptor"));
    EXPECT_EQ(transport.descriptorFileOf("/dev/hidraw12"),
              std::filesystem::path("/sysroot/hidraw/hidraw12/device/report_descriptor"));
    for (const char* bad : {"", "/dev/hidraw", "/dev/hidrawX", "/dev/hidraw3/..", "/dev/sda1", "/dev/hidraw1/../../etc"}) {
        EXPECT_FALSE(transport.descriptorFileOf(bad)) << bad;
    }
}

TEST(HidrawMonitor, HearsNothingAndFailsNothingWhereNothingHappens) {
    HidrawMonitor monitor;
    EXPECT_EQ(monitor.isListening(), monitor.fileDescriptor() >= 0);
    EXPECT_TRUE(monitor.takeNotices().empty());
    EXPECT_TRUE(monitor.takeNotices().empty());
}

}  // namespace
}  // namespace gm

/*
 * Wraps an emulated mouse in the tracing transport and drives it through a DeviceLink. One hex
 * line, GET or SET, must appear for each feature report that crossed, and input reports must pass
 * untraced. After an unplug, failed transfers must add no lines, and open must give null.
 */
#include "device/tracing_transport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"

namespace gm {
namespace {

TEST(TracingTransport, OneLinePerReportThatCrossedAndNothingForFailures) {
    EmulatedMouse mouse;
    std::vector<std::string> lines;
    TracingTransport tracing(mouse, [&](const std::string& line) { lines.push_back(line); });
    RecordingPacer pacer;
    DeviceLink link(tracing, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    mouse.setStatus6(0xAB);
    link.ReadStatus();
    link.SendConsumerReport(0x0100);
    EXPECT_EQ(lines, (std::vector<std::string>{"GET 07 00 00 00 00 00 ab 00", "SET 07 17 01 00 00 00 ab 00"}));

    // Input reports pass through untraced.
    mouse.injectRecoil(false);
    // Expects the full 8 bytes back, with byte 1 being 0x02 after injectRecoil(false).
    std::array<std::uint8_t, 8> input{};
    EXPECT_EQ(link.ReadInputReport(input), 8);
    EXPECT_EQ(input[1], 0x02);

    mouse.unplug();
    lines.clear();
    link.ReadStatus();
    link.SendClosingNotice();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(tracing.open("emulated:gmouse", HidAccess::Write), nullptr);
}

}  // namespace
}  // namespace gm

/*
 * Tests DeviceLink against an emulated mouse and a scripted transport. They check the exact bytes
 * of each feature report it sends, the pauses between reports, and how discovery, failed exchanges
 * and unplugging change what the link will still do. The LinkTest fixture sends both the mouse's
 * exchange observer and the pacer's callback into one mutex-guarded event list, so a test can
 * compare the interleaving of SET, GET and PAUSE lines with a literal vector. In the memory
 * requests traced here, byte 0 is report ID 7, byte 1 the command, byte 2 a sub-command, byte 3 an
 * index, bytes 4-5 a little-endian address, byte 6 a data byte and byte 7 the block length minus
 * one.
 */
#include "device/device_link.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"
#include "device/tracing_transport.h"
#include "device/scripted_transport.h"

namespace gm {
namespace {

using namespace std::chrono_literals;

// The emulated mouse with a link on it; every exchange and every pause goes into one
// event list, in the order it happened.
class LinkTest : public ::testing::Test {
protected:
    // The link takes the mouse as its transport and the pacer for its pauses. Members are built in
    // declaration order, so mouse and pacer exist before link is constructed over them. Each
    // exchange becomes a line such as "SET 07 18 03 00 01 00 5c 00", with lowercase hex bytes as
    // in the expectations below.
    explicit LinkTest(EmulatedMouseOptions options = {})
        : mouse(options),
          pacer([this](std::chrono::milliseconds d) { note("PAUSE " + std::to_string(d.count())); }),
          link(mouse, pacer) {
        mouse.setExchangeObserver([this](const FeatureExchange& e) {
            note(TracingTransport::formatLine(e.direction == FeatureExchange::Direction::Set ? "SET" : "GET",
                                              e.bytes.data(), e.bytes.size()));
        });
    }

    // The lock lets the pacer and observer callbacks append from whichever thread is driving the
    // link.
    void note(std::string event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    // Hands back everything noted so far and leaves the list empty, so each expectation covers
    // only the calls made since the previous take.
    std::vector<std::string> takeEvents() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_events, {});
    }

    EmulatedMouse mouse;
    RecordingPacer pacer;
    DeviceLink link;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// Discovery calls the registration callback once with the device path and opens the read and write
// channels. It sends no report, which is why the event list stays empty.
TEST_F(LinkTest, DiscoveryOpensBothChannelsOnTheVendorCollections) {
    std::vector<std::string> registered;
    ASSERT_TRUE(link.DiscoverDevice([&](const std::string& path) { registered.push_back(path); }));
    EXPECT_TRUE(link.hasReadChannel());
    EXPECT_TRUE(link.hasWriteChannel());
    EXPECT_EQ(link.devicePath(), "emulated:gmouse");
    EXPECT_EQ(registered, std::vector<std::string>{"emulated:gmouse"});
    // The read channel's collection reports 8-byte input reports. Every feature report in the
    // tests below uses the feature length of 8.
    EXPECT_EQ(link.readCaps().usagePage, kReadUsagePage);
    EXPECT_EQ(link.readCaps().inputReportByteLength, 8);
    EXPECT_EQ(link.writeCaps().usagePage, kWriteUsagePage);
    EXPECT_EQ(link.featureLength(), 8u);
    EXPECT_TRUE(takeEvents().empty()) << "discovery sends nothing";
}

// A one-byte write is a staging report carrying 0x5C in byte 6 with index 0 and length-1 of 0,
// then a commit report (sub-command 09), then an idle report (00). The idle report keeps the
// address but zeroes byte 7. The pauses between them are 4 and 2 ms, and the byte reaches memory
// only after the commit.
TEST_F(LinkTest, WriteBlockOfOneByteAtAddressOne) {
    ASSERT_TRUE(link.DiscoverDevice());
    const std::uint8_t v = 0x5C;
    EXPECT_TRUE(link.WriteBlock(0x0001, std::span(&v, 1)));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "SET 07 18 03 00 01 00 5c 00",
                                "PAUSE 4",
                                "SET 07 18 09 00 01 00 00 00",
                                "PAUSE 2",
                                "SET 07 18 00 00 01 00 00 00",
                            }));
    EXPECT_EQ(mouse.memoryAt(1), 0x5C);
}

// A read first stages and idles at the address. For each byte it then sends a read request
// (sub-command 05) followed by a GET, and the value comes back in byte 1 of the reply (a7). The
// transfer ends with an idle report at address 0, not at 0x76.
TEST_F(LinkTest, ReadBlockOfOneByteAt0x76) {
    ASSERT_TRUE(link.DiscoverDevice());
    const std::uint8_t preset = 0xA7;
    mouse.preloadMemory(0x76, std::span(&preset, 1));
    std::uint8_t got = 0;
    EXPECT_TRUE(link.ReadBlock(0x76, std::span(&got, 1)));
    EXPECT_EQ(got, 0xA7);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "SET 07 18 03 00 76 00 00 00",
                                "PAUSE 2",
                                "PAUSE 2",
                                "SET 07 18 00 00 76 00 00 00",
                                "SET 07 18 05 00 76 00 00 00",
                                "PAUSE 2",
                                "GET 07 a7 00 00 00 00 02 00",
                                "PAUSE 2",
                                "SET 07 18 00 00 00 00 00 00",
                            }));
}

// A write of n bytes takes n staging reports plus commit and idle, n+2 exchanges, and always 6 ms.
// A read takes n staging reports, an idle, n request/GET pairs and a final idle, 3n+2 exchanges,
// with 4n+4 ms of pauses. For n = 3 that is 5 exchanges and 6 ms to write, and 11 exchanges and 16
// ms to read.
TEST_F(LinkTest, BlocksRoundTripWithTheirReportCountsAndPauses) {
    ASSERT_TRUE(link.DiscoverDevice());
    const std::vector<std::uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        std::uint16_t address;
        std::size_t length;
    };
    // The last one runs past 0xFFFF and wraps, as the mouse's addresses do.
    for (const Case c : {Case{0x0400, 8}, Case{0x0070, 3}, Case{0xFFFC, 8}}) {
        SCOPED_TRACE(c.address);
        // Both logs are cleared per case, so the counts below cover this one block only.
        mouse.clearExchanges();
        pacer.clear();
        ASSERT_TRUE(link.WriteBlock(c.address, std::span(data).first(c.length)));
        EXPECT_EQ(mouse.exchanges().size(), c.length + 2);
        EXPECT_EQ(pacer.total(), 6ms);

        mouse.clearExchanges();
        pacer.clear();
        // The buffer is pre-filled with 0xFF, so any byte the read did not fill would show up as a
        // mismatch.
        std::vector<std::uint8_t> back(c.length, 0xFF);
        ASSERT_TRUE(link.ReadBlock(c.address, back));
        EXPECT_EQ(back, std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<long>(c.length)));
        EXPECT_EQ(mouse.exchanges().size(), 3 * c.length + 2);
        EXPECT_EQ(pacer.total(), std::chrono::milliseconds(4 * c.length + 4));
    }
    // The 8-byte block at 0xFFFC put 1..4 in 0xFFFC..0xFFFF and wrapped, putting 5..8 in
    // 0x0000..0x0003.
    EXPECT_EQ(mouse.memoryAt(0xFFFF), 4);
    EXPECT_EQ(mouse.memoryAt(0x0000), 5);
    takeEvents();

    // ClearStage stages zeros without committing them.
    mouse.clearExchanges();
    // ClearStage sends one staging report per byte, with data 0 and length-1 of 1, and pauses 2 ms
    // after each. It then ends with an idle report and no commit, so 0x0400 keeps the 1 written by
    // the first case.
    EXPECT_TRUE(link.ClearStage(0x0400, 2));
    EXPECT_EQ(mouse.stage()[0], 0);
    EXPECT_EQ(mouse.stage()[1], 0);
    EXPECT_EQ(mouse.memoryAt(0x0400), 1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "SET 07 18 03 00 00 04 00 01",
                                "PAUSE 2",
                                "SET 07 18 03 01 00 04 00 01",
                                "PAUSE 2",
                                "PAUSE 2",
                                "SET 07 18 00 00 00 04 00 00",
                            }));
}

// Each rejected length is refused before any report goes out.
TEST_F(LinkTest, LengthsOutsideOneTo256SendNothing) {
    ASSERT_TRUE(link.DiscoverDevice());
    const std::vector<std::uint8_t> big(257, 1);
    std::vector<std::uint8_t> into(257);
    EXPECT_FALSE(link.WriteBlock(0, {}));
    EXPECT_FALSE(link.WriteBlock(0, big));
    EXPECT_FALSE(link.ReadBlock(0, {}));
    EXPECT_FALSE(link.ReadBlock(0, into));
    EXPECT_FALSE(link.ClearStage(0, 0));
    EXPECT_FALSE(link.ClearStage(0, 257));
    EXPECT_TRUE(takeEvents().empty());
    // 256 is the largest block: its index and length - 1 still fit a byte.
    EXPECT_TRUE(link.WriteBlock(0x1000, std::span(big).first(256)));
    EXPECT_EQ(mouse.memoryAt(0x10FF), 1);
    EXPECT_EQ(mouse.memoryAt(0x1100), 0);
}

TEST_F(LinkTest, StatusClosingConsumerAndApplyReports) {
    // A consumer report before any other exchange still carries report ID 7.
    ASSERT_TRUE(link.DiscoverDevice());
    // The mouse records each consumer usage it receives.
    EXPECT_TRUE(link.SendConsumerReport(0x00E9));
    EXPECT_EQ(mouse.consumerUsages(), std::vector<std::uint16_t>{0x00E9});

    // Byte 7 of the status reply mirrors the value set on the mouse. Byte 6 reads 0x02, the same
    // value seen in byte 6 of the read reply above.
    mouse.setStatus7(0x35);
    const StatusReport status = link.ReadStatus();
    EXPECT_TRUE(status.received);
    EXPECT_EQ(status.byte(6), 0x02);
    EXPECT_EQ(status.byte(7), 0x35);

    // The value is 0x60. The takeEvents below drops the write's trace, so the next expectation
    // starts at the apply.
    const std::uint8_t profileBits = 3 << 5;
    ASSERT_TRUE(link.WriteBlock(0x0201, std::span(&profileBits, 1)));
    takeEvents();
    EXPECT_TRUE(link.SendMemoryApply());
    // The closing notice keeps bytes 4-7 of the last report (the idle report of 0x0000).
    EXPECT_TRUE(link.SendClosingNotice());
    // An apply is a memory report with sub-command 10, a 5 ms pause and an idle report. The
    // closing notice puts 0x20 in byte 1 and keeps the zeros left by that idle report.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "SET 07 18 10 00 00 00 00 00",
                                "PAUSE 5",
                                "SET 07 18 00 00 00 00 00 00",
                                "SET 07 20 00 00 00 00 00 00",
                            }));
    EXPECT_EQ(mouse.applyCount(), 1);
    EXPECT_EQ(mouse.closingNoticeCount(), 1);

    // After this write, the last idle report holds 34 02 in bytes 4-5. The closing notice
    // therefore repeats them, and the consumer report writes usage 0x0223 big-endian into bytes
    // 2-3 while keeping bytes 4-7.
    const std::uint8_t v = 9;
    ASSERT_TRUE(link.WriteBlock(0x0234, std::span(&v, 1)));
    takeEvents();
    EXPECT_TRUE(link.SendClosingNotice());
    EXPECT_TRUE(link.SendConsumerReport(0x0223));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "SET 07 20 00 00 34 02 00 00",
                                "SET 07 17 02 23 34 02 00 00",
                            }));
}

// Discovery still succeeds and registers the path, but neither channel opens. Every operation then
// fails with no exchange and no pause, and leaves the caller's byte at 0x42.
TEST(DeviceLinkDiscovery, ADeviceWithoutTheVendorCollectionsIsPresentButGetsNothing) {
    EmulatedMouseOptions options;
    options.vendorCollections = false;
    EmulatedMouse mouse(options);
    RecordingPacer pacer;
    DeviceLink link(mouse, pacer);
    int registrations = 0;
    EXPECT_TRUE(link.DiscoverDevice([&](const std::string&) { ++registrations; }));
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(link.devicePath(), "emulated:gmouse");
    EXPECT_FALSE(link.hasReadChannel());
    EXPECT_FALSE(link.hasWriteChannel());

    const std::uint8_t v = 1;
    std::uint8_t got = 0x42;
    std::array<std::uint8_t, 8> input{};
    EXPECT_FALSE(link.WriteBlock(1, std::span(&v, 1)));
    EXPECT_FALSE(link.ReadBlock(0x76, std::span(&got, 1)));
    EXPECT_FALSE(link.ClearStage(0, 4));
    EXPECT_FALSE(link.ReadStatus().received);
    EXPECT_FALSE(link.SendClosingNotice());
    EXPECT_FALSE(link.SendConsumerReport(0xE9));
    EXPECT_FALSE(link.SendMemoryApply());
    EXPECT_EQ(link.ReadInputReport(input, 0), -1);
    EXPECT_EQ(got, 0x42);
    EXPECT_TRUE(mouse.exchanges().empty());
    EXPECT_TRUE(pacer.pauses().empty());
}

// Each case places c.failed default members and then c.others copies of otherDevice ahead of the
// mouse's read and write collections. The case names show that only member indexes 0 to 99 are
// tried. With 98 failed members both collections fit, with 99 the write collection falls at index
// 100 and is missed, and with 100 nothing is found.
TEST(DeviceLinkDiscovery, TriesOneHundredMemberIndexes) {
    HidInterfaceInfo otherDevice;
    // This member shares the write usage page and vendor usage but carries other identifiers, so
    // it must not be taken.
    otherDevice.path = "/dev/hidraw0";
    otherDevice.vendorId = 0x046D;
    otherDevice.productId = 0xC077;
    otherDevice.caps.usagePage = kWriteUsagePage;
    otherDevice.caps.usage = kVendorUsage;
    const struct {
        const char* name;
        std::size_t failed;
        std::size_t others;
        bool found;
        bool writeChannel;
    } cases[] = {
        {"mouse first", 0, 0, true, true},
        {"after 98 failed members, both collections in reach", 98, 0, true, true},
        {"read collection is member 99, write collection beyond", 99, 0, true, false},
        {"100 members before the mouse", 100, 0, false, false},
        {"other devices are skipped", 10, 50, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedMouse mouse;
        std::vector<HidTransport::Member> leading(c.failed);
        leading.insert(leading.end(), c.others, otherDevice);
        mouse.setLeadingMembers(leading);
        RecordingPacer pacer;
        DeviceLink link(mouse, pacer);
        EXPECT_EQ(link.DiscoverDevice(), c.found);
        EXPECT_EQ(link.hasWriteChannel(), c.writeChannel);
        EXPECT_EQ(link.hasReadChannel(), c.found);
        // However many members are tried, the whole search runs on one enumeration.
        EXPECT_EQ(mouse.enumerationCount(), 1) << "one enumeration per search";
    }

    // Other identifiers: nothing matches, nothing is opened.
    EmulatedMouseOptions foreign;
    foreign.ids = {0x1209, 0x0002};
    EmulatedMouse mouse(foreign);
    RecordingPacer pacer;
    DeviceLink link(mouse, pacer);
    EXPECT_FALSE(link.DiscoverDevice());
    EXPECT_FALSE(link.hasWriteChannel());
    EXPECT_EQ(link.devicePath(), "");
    // ... unless the link is told to look for them (--device).
    DeviceLink told(mouse, pacer, {0x1209, 0x0002});
    EXPECT_TRUE(told.DiscoverDevice());
}

// The transport declares 16-byte feature reports, and its GET reply fills the whole buffer. Nine
// reports are sent: 4 for the 2-byte write (two staging, commit, idle), 4 for the 1-byte read
// (staging, idle, request, idle, with the GET not counted in sent) and the closing notice. Bytes
// 8..15 of each still hold 0xA0+i from the status reply, because the link rewrites only the first
// 8 bytes.
TEST(DeviceLinkBuffer, BytesPastTheHeaderKeepWhatTheBufferLastHeld) {
    test::ScriptedTransport transport(16);
    for (std::size_t i = 0; i < 16; ++i) {
        transport.state().getReply[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    transport.state().getReply[0] = FEATURE_REPORT_ID;
    RecordingPacer pacer;
    DeviceLink link(transport, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_EQ(link.featureLength(), 16u);
    ASSERT_TRUE(link.ReadStatus().received);
    const std::uint8_t data[] = {0x11, 0x22};
    ASSERT_TRUE(link.WriteBlock(0x0010, data));
    std::uint8_t got = 0;
    ASSERT_TRUE(link.ReadBlock(0x0020, std::span(&got, 1)));
    ASSERT_TRUE(link.SendClosingNotice());

    const auto& sent = transport.state().sent;
    ASSERT_EQ(sent.size(), 4u + 4u + 1u);
    for (const auto& report : sent) {
        ASSERT_EQ(report.size(), 16u);
        for (std::size_t i = 8; i < 16; ++i) {
            EXPECT_EQ(report[i], 0xA0 + i) << "byte " << i;
        }
    }
    // Every GET asks for the full declared length, not just the 8-byte header.
    for (const std::size_t length : transport.state().getLengths) {
        EXPECT_EQ(length, 16u);
    }
}

// The first status read fills the buffer with 0x0A and 0x05 in bytes 6-7. After GETs start
// failing, ReadStatus reports not received but still exposes those bytes.
TEST(DeviceLinkBuffer, AFailedExchangeLeavesTheBufferAsItWas) {
    test::ScriptedTransport transport(8);
    transport.state().getReply = {7, 0x61, 0, 0, 0, 0, 0x0A, 0x05};
    RecordingPacer pacer;
    DeviceLink link(transport, pacer);
    ASSERT_TRUE(link.DiscoverDevice());
    ASSERT_TRUE(link.ReadStatus().received);

    transport.state().getFails = true;
    const StatusReport again = link.ReadStatus();
    EXPECT_FALSE(again.received);
    EXPECT_EQ(again.byte(6), 0x0A);
    EXPECT_EQ(again.byte(7), 0x05);
    std::uint8_t got = 0;
    EXPECT_FALSE(link.ReadBlock(0x76, std::span(&got, 1)));
    // The read request's header went into the buffer; byte 1 is the command, 0x18.
    EXPECT_EQ(got, CMD_MEMORY);
}

// Declared lengths of 0 and 4 are raised to 8, 300 is cut to 256, and 256 is kept. Each sent
// report has the used size.
TEST(DeviceLinkBuffer, FeatureLengthsOutsideTheBufferAreKeptInside) {
    for (const auto& [declared, used] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{300, 256}, std::pair{256, 256}}) {
        test::ScriptedTransport transport(static_cast<std::uint16_t>(declared));
        RecordingPacer pacer;
        DeviceLink link(transport, pacer);
        ASSERT_TRUE(link.DiscoverDevice());
        EXPECT_EQ(link.featureLength(), static_cast<std::size_t>(used));
        // Only the size of the last sent report matters here, so the results of these calls are
        // not checked.
        link.ReadStatus();
        const std::uint8_t v = 1;
        link.WriteBlock(0, std::span(&v, 1));
        EXPECT_EQ(transport.state().sent.back().size(), static_cast<std::size_t>(used));
    }
}

TEST(DeviceLinkInput, InputReportsUnplugAndRediscovery) {
    EmulatedMouse mouse;
    RecordingPacer pacer;
    DeviceLink link(mouse, pacer);
    std::array<std::uint8_t, kReportBufferSize> input{};
    // Even a timeout of 0 gives -1 rather than 0 while no read channel is open.
    EXPECT_EQ(link.ReadInputReport(input, 0), -1) << "no read channel before discovery";
    ASSERT_TRUE(link.DiscoverDevice());

    mouse.injectDpiLevel(4, 5);
    // With the default timeout the read waits for the injected report, which arrives as 8 bytes
    // starting with the input report ID.
    ASSERT_EQ(link.ReadInputReport(input), 8);
    EXPECT_EQ(input[0], INPUT_REPORT_ID);
    EXPECT_EQ(input[1], 0xF4);
    EXPECT_EQ(input[2], 0x85);
    EXPECT_EQ(input[3], 0);
    // Timeout 0 separates "nothing waiting" (0) from "no channel" (-1).
    EXPECT_EQ(link.ReadInputReport(input, 0), 0) << "nothing waiting: a timed read times out";

    // A read blocked without a timeout returns when the mouse goes away.
    std::atomic<int> blockedResult{1};
    // This read has no timeout and blocks until the unplug below ends it with -1.
    std::thread reader([&] { blockedResult = link.ReadInputReport(input); });
    mouse.unplug();
    reader.join();
    EXPECT_EQ(blockedResult, -1);
    const std::uint8_t v = 1;
    // After the unplug, every operation fails until a successful rediscovery opens fresh channels.
    EXPECT_FALSE(link.WriteBlock(0, std::span(&v, 1)));
    EXPECT_FALSE(link.ReadStatus().received);
    EXPECT_EQ(link.ReadInputReport(input), -1) << "a dead channel fails at once";
    EXPECT_FALSE(link.DiscoverDevice()) << "nothing to find while unplugged";

    mouse.plugIn();
    // Rediscovery after plugIn restores both feature writes and input reads on the same link
    // object.
    ASSERT_TRUE(link.DiscoverDevice());
    EXPECT_TRUE(link.WriteBlock(0, std::span(&v, 1)));
    mouse.injectRecoil(true);
    ASSERT_EQ(link.ReadInputReport(input), 8);
    EXPECT_EQ(input[1], 0x01);
}

}  // namespace
}  // namespace gm

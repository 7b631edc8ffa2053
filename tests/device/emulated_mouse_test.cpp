/*
 * Drives an in-process emulated mouse through the same channel interface a real HID device offers.
 * It enumerates two vendor collections on one path, answers feature reports under report ID 7 as a
 * small firmware model over a memory whose addresses wrap at 0xFFFF, queues injected input reports
 * for its read channel, and signals unplug and plug-in through a pollable descriptor. The helpers
 * build zero-padded reports of fixed length and send or fetch them over a channel opened on the
 * mouse's own path. Each test then checks the model only through those reports and the mouse's
 * inspection methods.
 */
#include "device/emulated_mouse.h"

#include <poll.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_ops.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Opens on the path the mouse itself reports, because open on any other path returns null, as the
// enumeration test checks.
std::shared_ptr<HidChannel> openWrite(EmulatedMouse& mouse) {
    return mouse.open(mouse.options().path, HidAccess::Write);
}

// Zero-pads the header to the report length, so report({7, 0x55}) is 7, 0x55 and six zeros; the
// length argument lets a test build a report of the wrong size.
Bytes report(std::initializer_list<std::uint8_t> header, std::size_t length = 8) {
    Bytes r(header);
    r.resize(length, 0);
    return r;
}

// Byte 0 must carry report ID 7 before the request, because a get under another ID is refused; a
// failed get is recorded as a test failure, but the buffer is still returned.
Bytes get(HidChannel& channel, std::size_t length = 8) {
    Bytes r(length, 0);
    r[0] = 7;
    EXPECT_TRUE(channel.getFeatureReport(r.data(), r.size()));
    return r;
}

bool set(HidChannel& channel, const Bytes& r) {
    return channel.sendFeatureReport(r.data(), r.size());
}

// A zero timeout makes poll answer at once, so the check never blocks on a descriptor with nothing
// pending.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(EmulatedMouse, EnumeratesTwoVendorCollectionsOnOnePath) {
    EmulatedMouseOptions options;
    options.featureLength = 64;
    options.inputLength = 16;
    EmulatedMouse mouse(options);
    const auto members = mouse.enumerate({});
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->caps.usagePage, 0xFF00);
    EXPECT_EQ(members[0]->caps.inputReportByteLength, 16);
    EXPECT_EQ(members[1]->caps.usagePage, 0xFF01);
    EXPECT_EQ(members[1]->caps.featureReportByteLength, 64);
    EXPECT_EQ(members[0]->path, members[1]->path);
    EXPECT_EQ(members[0]->vendorId, VENDOR_ID);
    EXPECT_EQ(members[0]->productId, PRODUCT_ID);
    // A path other than the emulated one opens nothing.
    EXPECT_EQ(mouse.open("/dev/hidraw0", HidAccess::Write), nullptr);

    options.featureLength = 1000;
    // Feature lengths are clamped when the options are taken: a request of 1000 comes back as 256.
    EXPECT_EQ(EmulatedMouse(options).options().featureLength, 256u);
}

TEST(EmulatedMouse, FirmwareModelOfTheMemoryCommands) {
    EmulatedMouse mouse;
    auto ch = openWrite(mouse);
    ASSERT_TRUE(ch);
    // A fresh mouse reports 0x02 in status byte 6 and zeros elsewhere after the ID.
    EXPECT_EQ(get(*ch), report({7, 0, 0, 0, 0, 0, 0x02, 0}));

    // Two bytes staged and committed at 0xFFFF: the address wraps.
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x03, 0, 0xFF, 0xFF, 0xAB, 1})));
    // Byte 2 selects the command, byte 3 the index, bytes 4-5 the address low byte first and byte
    // 6 the value; index 1 at 0xFFFF targets 0xFFFF + 1, which wraps to 0x0000.
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x03, 1, 0xFF, 0xFF, 0xCD, 1})));
    EXPECT_EQ(mouse.memoryAt(0xFFFF), 0) << "staging alone stores nothing";
    // Command 0x09 commits what was staged, each byte at its address plus its index.
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x09, 0, 0xFF, 0xFF, 0, 1})));
    EXPECT_EQ(mouse.memoryAt(0xFFFF), 0xAB);
    EXPECT_EQ(mouse.memoryAt(0x0000), 0xCD);

    // A read request puts memory[address + index] into byte 1 of the next status read.
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x05, 1, 0xFF, 0xFF, 0, 1})));
    // Index 1 at 0xFFFF again wraps to address 0, so byte 1 of the status read is the 0xCD stored
    // there.
    EXPECT_EQ(get(*ch)[1], 0xCD);
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x00, 0, 0, 0, 0, 0})));
    EXPECT_EQ(get(*ch)[1], 0xCD) << "idle changes nothing";

    // Apply: the active profile becomes bits 5-6 of memory[1]; bits 0-1 and 4-7 of
    // status byte 6 stay.
    mouse.setStatus6(0xF2);
    // Worked through: 0x40 holds 2 in bits 5-6, so bits 2-3 of status byte 6 become 2, which is
    // 0x08; 0xF2 has bits 2-3 clear, and 0xF2 | 0x08 = 0xFA.
    const std::uint8_t profile2 = 0x40;
    mouse.preloadMemory(1, std::span(&profile2, 1));
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x10, 0, 0, 0, 0, 0})));
    EXPECT_EQ(mouse.status6(), 0xFA);
    EXPECT_EQ(mouse.applyCount(), 1);

    // A 0x20 report counts as the closing notice whatever bytes follow it.
    ASSERT_TRUE(set(*ch, report({7, 0x20, 0, 0, 1, 2, 3, 4})));
    // 0x17 records a consumer usage from bytes 2-3, high byte first, so 0x01, 0x83 becomes 0x0183.
    ASSERT_TRUE(set(*ch, report({7, 0x17, 0x01, 0x83})));
    // An unknown subcommand of 0x18 and an unknown command byte are both accepted and kept whole
    // in unknownReports.
    ASSERT_TRUE(set(*ch, report({7, 0x18, 0x44, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(set(*ch, report({7, 0x55})));
    EXPECT_EQ(mouse.closingNoticeCount(), 1);
    EXPECT_EQ(mouse.consumerUsages(), std::vector<std::uint16_t>{0x0183});
    EXPECT_EQ(mouse.unknownReports(), (std::vector<Bytes>{report({7, 0x18, 0x44}), report({7, 0x55})}));

    // Reports of another length or report ID are refused and leave no trace.
    const auto before = mouse.exchanges().size();
    EXPECT_FALSE(set(*ch, report({7, 0x20}, 9)));
    EXPECT_FALSE(set(*ch, report({6, 0x20})));
    Bytes wrongId = report({6});
    EXPECT_FALSE(ch->getFeatureReport(wrongId.data(), wrongId.size()));
    EXPECT_EQ(mouse.exchanges().size(), before);
    // The refused 0x20 reports did not count as closing notices.
    EXPECT_EQ(mouse.closingNoticeCount(), 1);

    // The read channel carries no feature reports.
    auto reader = mouse.open(mouse.options().path, HidAccess::Read);
    EXPECT_FALSE(set(*reader, report({7, 0x20})));
}

TEST(EmulatedMouse, InjectedInputReports) {
    EmulatedMouse mouse;
    auto reader = mouse.open(mouse.options().path, HidAccess::Read);
    // Each case injects one event and names the report it should produce; every case is injected
    // before any read, so the reads also check that the queue keeps their order.
    const struct {
        const char* name;
        std::function<void()> inject;
        Bytes expected;
    } cases[] = {
        {"press", [&] { mouse.injectButton(3, true); }, {6, 0xF3, 0x00}},
        {"release", [&] { mouse.injectButton(3, false); }, {6, 0xF3, 0x80}},
        {"dpi level", [&] { mouse.injectDpiLevel(5, 4); }, {6, 0xF5, 0x84}},
        {"profile switch", [&] { mouse.injectProfileSwitch(3); }, {6, 0x03, 0x00}},
        {"stronger", [&] { mouse.injectRecoil(true); }, {6, 0x01, 0x00}},
        {"weaker", [&] { mouse.injectRecoil(false); }, {6, 0x02, 0x00}},
        {"arbitrary", [&] { mouse.injectInputReport(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}); }, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        c.inject();
    }
    // Injection only queues: all seven reports are still pending before the first read.
    EXPECT_EQ(mouse.pendingInputReports(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilling with 0xEE exposes any byte the read leaves untouched. The read still returns
        // 8 for the three-byte reports, with zeros after their codes, and the nine-byte report
        // arrives cut to its first 8 bytes.
        Bytes into(8, 0xEE);
        ASSERT_EQ(reader->readInputReport(into.data(), into.size(), -1), 8);
        Bytes expected = c.expected;
        expected.resize(8, 0);
        EXPECT_EQ(into, expected);
    }
    // The switch to profile 3 also wrote 3 into bits 2-3 of status byte 6, over its starting 0x02.
    EXPECT_EQ(mouse.status6(), 0x02 | (3 << 2));
    Bytes into(8);
    // With the queue empty, a zero timeout returns 0 instead of waiting.
    EXPECT_EQ(reader->readInputReport(into.data(), into.size(), 0), 0);
    // A shorter buffer takes the start of the report.
    mouse.injectButton(1, true);
    EXPECT_EQ(reader->readInputReport(into.data(), 2, -1), 2);
}

TEST(EmulatedMouse, UnplugAndPlugInRaiseNoticesAndKillOldChannels) {
    EmulatedMouse mouse;
    ASSERT_GE(mouse.fileDescriptor(), 0);
    // Nothing is pending yet, so the descriptor is not readable.
    EXPECT_FALSE(readable(mouse.fileDescriptor()));
    auto oldWriter = openWrite(mouse);
    auto oldReader = mouse.open(mouse.options().path, HidAccess::Read);
    // Queues a report that the unplug must discard, as checked on the old reader below.
    mouse.injectButton(1, true);

    mouse.unplug();
    mouse.unplug();  // a second unplug changes nothing
    EXPECT_TRUE(readable(mouse.fileDescriptor()));
    EXPECT_EQ(mouse.takeNotices(), (std::vector<DeviceNotice>{{DeviceNoticeKind::Removal, "emulated:gmouse"}}));
    // Taking the notices drains them and the descriptor stops being readable; a second take finds
    // nothing.
    EXPECT_FALSE(readable(mouse.fileDescriptor()));
    EXPECT_TRUE(mouse.takeNotices().empty());
    // While unplugged, the mouse enumerates nothing and refuses new channels, and both old
    // channels fail.
    EXPECT_TRUE(mouse.enumerate({}).empty());
    EXPECT_EQ(openWrite(mouse), nullptr);
    Bytes r = report({7});
    EXPECT_FALSE(oldWriter->getFeatureReport(r.data(), r.size()));
    EXPECT_EQ(oldReader->readInputReport(r.data(), r.size(), -1), -1) << "queued reports go with the mouse";

    mouse.plugIn();
    EXPECT_EQ(mouse.takeNotices(), (std::vector<DeviceNotice>{{DeviceNoticeKind::Arrival, "emulated:gmouse"}}));
    EXPECT_EQ(mouse.enumerate({}).size(), 2u);
    EXPECT_FALSE(oldWriter->getFeatureReport(r.data(), r.size())) << "old handles stay dead";
    auto writer = openWrite(mouse);
    // A channel opened after plug-in works again.
    EXPECT_TRUE(writer->getFeatureReport(r.data(), r.size()));
}

TEST(EmulatedMouse, MemoryImageFiles) {
    test::TempDir dir;
    EmulatedMouse mouse;
    const std::uint8_t bytes[] = {1, 2, 3};
    // Three bytes at 0xFFFE wrap: 1 and 2 land at 0xFFFE and 0xFFFF, and 3 lands at 0x0000, which
    // the loaded copy shows.
    mouse.preloadMemory(0xFFFE, bytes);
    std::string error;
    ASSERT_TRUE(mouse.saveMemoryFile(dir / "m.bin", error)) << error;

    EmulatedMouse other;
    ASSERT_TRUE(other.loadMemoryFile(dir / "m.bin", error)) << error;
    EXPECT_EQ(other.memory(), mouse.memory());
    EXPECT_EQ(other.memoryAt(0x0000), 3);

    ASSERT_TRUE(writeFileAtomically(dir / "short.bin", std::string(100, 'x')));
    // A 100-byte file is refused with an error that names 65536, the image size.
    EXPECT_FALSE(other.loadMemoryFile(dir / "short.bin", error));
    EXPECT_NE(error.find("65536"), std::string::npos);
    EXPECT_FALSE(other.loadMemoryFile(dir / "missing.bin", error));
    // A missing file and a folder that does not exist both fail, and none of the failures changes
    // the memory loaded before.
    EXPECT_FALSE(other.saveMemoryFile(dir / "no" / "such" / "m.bin", error));
    EXPECT_EQ(other.memoryAt(0x0000), 3) << "a failed load keeps the memory";
}

}  // namespace
}  // namespace gm

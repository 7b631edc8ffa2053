/*
 * Checks the download layout: which macro each profile and button points at, where each macro
 * lands in memory and what stops the layout. The fixture writes group files to a temporary folder
 * and fills the per-profile button tables through place. It then builds from the built-in and
 * recoil tables with a chosen current profile, memory end and polling interval. Macros are placed
 * in 8-byte blocks from 0x400 in profile order, a group macro used twice is stored once, and
 * directory entries that nothing uses stay zero.
 */
#include "device/macro_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/macro_image.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A press and a release of one key: 2 + 2 x 2 = 6 bytes, rounded up to 8.
Macro keyMacro(std::uint8_t key, std::uint16_t delay = 20) {
    Macro m;
    m.repeatCount = 1;
    appendEvent(m, MacroEvent{key, kActionPress, 0, 0, delay});
    appendEvent(m, MacroEvent{key, kActionRelease, 0, 0, delay});
    return m;
}

// A macro of key presses and releases: 2 + 2 x events bytes, rounded up to 8.
Macro longMacro(int events) {
    Macro m;
    m.repeatCount = 1;
    for (int i = 0; i < events; ++i) {
        // Actions alternate between 1 and 2 with one delay unit each; 180 events give 2 + 360 =
        // 362 bytes, rounded up to 368.
        appendEvent(m, MacroEvent{0x05, static_cast<std::uint8_t>(i % 2 + 1), 0, 0, 1});
    }
    return m;
}

class MacroLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        macroFolder = dir.path() / "macro";
        std::filesystem::create_directories(macroFolder);
    }

    // Writes both the group file and the group index, so that the build finds the macros, which
    // the tests reach as codes 256 and 257 in the order given.
    void writeGroupFile(const std::u16string& name, const std::vector<Macro>& macros) {
        groups.append(name);
        groups.macroCounts[static_cast<std::size_t>(groups.count - 1)] = static_cast<int>(macros.size());
        ASSERT_EQ(writeGroup(*groupFilePath(macroFolder, name), macros, false), ini::Status::Ok);
        ASSERT_EQ(writeGroupIndex(groups, macroFolder), ini::Status::Ok);
    }

    // Buttons count from 1 here and are stored from index 0; the device code and the button code
    // go into parallel tables per profile.
    void place(int profile, int button, std::uint8_t deviceCode, std::int32_t code) {
        tables.deviceButtonCode[static_cast<std::size_t>(profile)][static_cast<std::size_t>(button - 1)] = deviceCode;
        tables.buttonCodeOfDeviceButton[static_cast<std::size_t>(profile)][static_cast<std::size_t>(button - 1)] = code;
    }

    MacroLayout build(std::int32_t currentProfile = 0, std::uint16_t memoryEnd = kLargeMacroMemoryEnd,
                      std::uint8_t pollingInterval = 0) {
        DownloadMacroSource source(constMacros, recoilMacros, macroFolder, 1);
        MacroLayoutInputs in;
        in.tables = &tables;
        in.currentProfile = currentProfile;
        in.pollingInterval = pollingInterval;
        // The delay unit is one more than the polling interval, so the default of 0 gives 1 ms
        // units.
        in.delayUnitMs = pollingInterval + 1;
        in.macroMemoryEnd = memoryEnd;
        return MacroLayout::build(in, source);
    }

    // Concatenates the blocks in order, which matches memory from 0x400 when the blocks follow one
    // another.
    static Bytes blockBytes(const MacroLayout& layout) {
        Bytes all;
        for (const auto& b : layout.blocks) {
            all.insert(all.end(), b.bytes.begin(), b.bytes.end());
        }
        return all;
    }

    test::TempDir dir;
    std::filesystem::path macroFolder;
    GroupList groups;
    ConstMacroTable constMacros;
    RecoilMacroTable recoilMacros;
    DownloadTables tables;
};

TEST_F(MacroLayoutTest, OneGroupMacroOnTwoProfilesIsStoredOnce) {
    writeGroupFile(u"Main", {keyMacro(0x04), keyMacro(0x05)});
    place(0, 3, 13, 256);
    place(0, 4, 15, 26);  // a consumer key: an entry without a macro
    place(1, 1, 13, 257);  // laid out after profile 0, before profile 3
    place(3, 5, 13, 256);
    place(3, 6, 14, 257);
    const MacroLayout layout = build();
    EXPECT_FALSE(layout.stopped);
    EXPECT_TRUE(layout.messages.empty());

    const auto a = layout.directory.entry(0, 3).bytes;
    // Entry count 2 in byte 1, and address 0x400 in bytes 5-6, low byte first.
    EXPECT_EQ(a, (std::array<std::uint8_t, 10>{0, 2, 0xFF, 0, 0, 0x00, 0x04, 0, 0, 0}));
    EXPECT_EQ(layout.directory.entry(3, 5).bytes, a);
    const auto consumer = layout.directory.entry(0, 4).bytes;
    // The consumer entry carries 0xE9 and the next free address, 0x408, but takes no block; the
    // macro for code 257 is then stored at 0x408.
    EXPECT_EQ(consumer, (std::array<std::uint8_t, 10>{0, 0, 0xFF, 0xE9, 0, 0x08, 0x04, 0, 0, 0}));
    EXPECT_EQ(layout.directory.entry(3, 6).bytes[5], 0x08);
    const auto second = layout.directory.entry(1, 1).bytes;
    EXPECT_EQ(second[5], 0x08);  // 257 follows 256 in the order of the profiles
    EXPECT_EQ(second[6], 0x04);
    EXPECT_EQ(layout.directory.entry(3, 6).bytes[6], 0x04);

    // Two 8-byte blocks: the first and second group macros, each stored once.
    ASSERT_EQ(layout.blocks.size(), 2u);
    EXPECT_EQ(layout.blocks[0].address, 0x400);
    EXPECT_EQ(layout.blocks[1].address, 0x408);
    EXPECT_EQ(blockBytes(layout), (Bytes{0x01, 0x00, 0x94, 0x04, 0x14, 0x04, 0, 0,  //
                                         0x01, 0x00, 0x94, 0x05, 0x14, 0x05, 0, 0}));
    // Entries run 14 to a profile, and every unused one must be zero.
    for (int e = 0; e < kDirectoryEntries; ++e) {
        const int profile = e / 14;
        const int button = e % 14 + 1;
        const bool used = (profile == 0 && (button == 3 || button == 4)) ||
                          (profile == 1 && button == 1) ||
                          (profile == 3 && (button == 5 || button == 6));
        if (!used) {
            EXPECT_EQ(layout.directory.entry(profile, button).bytes, (std::array<std::uint8_t, 10>{}))
                << profile << "/" << button;
        }
    }
}

TEST_F(MacroLayoutTest, BuiltInMacrosAreWrittenForEveryButton) {
    Macro led;
    led.repeatCount = 3;
    led.playMode = 1;  // plays as mode 0: repeat count 3
    appendEvent(led, MacroEvent{0x04, kActionPress, 0, 0, 1});
    led.kind[0] = kKindLed;  // an LED event without a block: "Error!" each time
    constMacros.records[2] = led;
    constMacros.count = 3;
    place(0, 1, 13, 35);
    place(2, 2, 13, 35);
    const MacroLayout layout = build();
    // Each use is written again, so the LED error appears once per button.
    EXPECT_EQ(layout.messages, (std::vector<std::u16string>{u"Error!", u"Error!"}));
    ASSERT_EQ(layout.blocks.size(), 2u);
    EXPECT_EQ(layout.blocks[0].address, 0x400);
    // Both copies are written at 0x400.
    EXPECT_EQ(layout.blocks[1].address, 0x400);
    // Play mode 1 plays as mode 0 for built-in macros, so the repeat count stays 3.
    EXPECT_EQ(layout.blocks[0].bytes[0], 3);
    // The directory keeps the stored mode's flag.
    EXPECT_EQ(layout.directory.entry(0, 1).bytes[6], 0x80 | 0x04);
}

TEST_F(MacroLayoutTest, TheSmallerMemoryStopsWithTheChineseMessage) {
    for (int i = 0; i < 3; ++i) {
        recoilMacros.records[static_cast<std::size_t>(i)] = longMacro(180);  // 368 bytes each
    }
    recoilMacros.count = 3;
    place(0, 1, 30, 50);
    place(0, 2, 30, 51);
    place(2, 1, 30, 52);
    // Three 368-byte macros do not fit below the smaller end, so the layout stops with its message
    // after a last block just below that end.
    const MacroLayout small = build(0, kSmallMacroMemoryEnd);
    EXPECT_TRUE(small.stopped);
    EXPECT_EQ(small.messages, std::vector<std::u16string>{u"宏存储过多，请减少宏定义按键个数！"});
    ASSERT_FALSE(small.blocks.empty());
    EXPECT_LT(small.blocks.back().address, kSmallMacroMemoryEnd);
    EXPECT_EQ(small.blocks.back().address, kSmallMacroMemoryEnd - 8);

    const MacroLayout large = build(0, kLargeMacroMemoryEnd);
    EXPECT_FALSE(large.stopped);
    // 3 x 368 / 8 = 138 blocks, and all three macros fit the larger memory.
    EXPECT_EQ(large.blocks.size(), 3u * 368 / 8);
}

TEST_F(MacroLayoutTest, TheAdjustableMacroIsOnButtonOneOfTheCurrentProfile) {
    writeGroupFile(u"Guns", {longMacro(10), longMacro(20)});
    place(0, 1, 13, 33);
    place(2, 1, 13, 257);
    place(2, 2, 13, 256);
    // Button 1 of profile 0 holds built-in 33, which gets an address but no adjustable size.
    EXPECT_FALSE(build(0).adjustableMacroSize.has_value());  // a built-in macro
    EXPECT_EQ(build(0).adjustableMacroAddress, 0x400u);

    const std::size_t builtIn = macroSize(constMacros.records[0], 1);
    const MacroLayout layout = build(2);
    EXPECT_EQ(layout.adjustableMacroSize, macroSize(longMacro(20), 1));
    // On profile 2, button 1 holds 257, the 20-event macro, placed after the built-in macro of
    // profile 0; profile 3 has no macro on button 1.
    EXPECT_EQ(layout.adjustableMacroAddress, 0x400u + builtIn);
    EXPECT_FALSE(build(3).adjustableMacroAddress.has_value());
}

TEST_F(MacroLayoutTest, ShortRepeatingMacrosAreSizedAfterTheirCopies) {
    Macro fast = keyMacro(0x06, 4);  // T = 9: four copies
    fast.playMode = 2;
    recoilMacros.records[0] = fast;
    recoilMacros.count = 1;
    place(0, 1, 31, 50);
    // Delays of 4 and 4 give T = 9, so 40 div 9 = 4 copies of two events are laid out and sized.
    const MacroLayout layout = build();
    const auto entry = layout.directory.entry(0, 1).bytes;
    EXPECT_EQ(entry[1], 0x80 | 8);  // eight entries, mode 2
    EXPECT_EQ(layout.blocks.size(), 3u);  // R8(2 + 16) = 24 bytes
}

}  // namespace
}  // namespace gm

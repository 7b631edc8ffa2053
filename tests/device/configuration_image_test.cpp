/*
 * Tests the path from a configuration record to the bytes sent to the mouse. buildDownloadTables
 * turns each profile's slot codes into device function codes placed by device button, drops macro
 * and recoil references that no longer exist and sets the DPI- and profile-switch flags, and
 * ConfigurationImage::build lays those tables and the shared settings out at fixed offsets. The
 * Fixture bundles the inputs with a nine-key product and a play-mode callback returning one fixed
 * mode. The encoders for slot bytes, lighting mode, desktop speeds and mouse state are also
 * checked on their own.
 */
#include "device/configuration_image.h"

#include <gtest/gtest.h>

#include "device/download_tables.h"

namespace gm {
namespace {

// Fills the key map in slot order, so slot i goes to device button keyMap[i], and keyCount is the
// list's length.
ProductDefinition productWith(std::initializer_list<std::uint8_t> keyMap) {
    ProductDefinition product;
    product.keyCount = static_cast<std::int32_t>(keyMap.size());
    std::size_t i = 0;
    for (const std::uint8_t b : keyMap) {
        product.keyMap[i++] = b;
    }
    product.buildSlotOfDeviceButton();
    return product;
}

struct Fixture {
    ConfigRecord record;
    ProductDefinition product = productWith({1, 2, 3, 4, 5, 6, 7, 8, 9});
    GroupList groups;
    RecoilMacroTable recoil;
    SwitchButtons switches;
    std::uint8_t playMode = 0;

    // Each call runs buildDownloadTables afresh, which also rewrites record codes and switch flags
    // in place; the callback ignores its code and returns playMode.
    DownloadTables tables() {
        return buildDownloadTables(record, product, groups, recoil,
                                   [this](std::int32_t) { return playMode; }, switches);
    }
    // The next lighting state is filled but dropped, so images built here never carry lighting
    // history into each other.
    ConfigurationImage image(std::int32_t currentProfile = 0, std::uint8_t nibble = 0) {
        LightingState next;
        return ConfigurationImage::build(record, tables(), currentProfile, nibble, {}, next);
    }
};

// Each case maps a slot code, its flag and the play mode to one device byte; negative codes keep
// their low byte, so -1 gives 0xFF and -255 gives 1.
TEST(DownloadTables, DeviceFunctionCodes) {
    struct Case {
        std::int32_t code;
        std::int32_t flag;
        std::uint8_t playMode;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {18, 0, 0, 20},   {33, 0, 0, 13},   {33, 0, 2, 13},   {33, 1, 2, 31},  {40, 1, 0, 30},
        {50, 0, 0, 30},   {50, 0, 2, 31},   {255, 0, 6, 30},  {256, 0, 2, 14}, {256, 1, 2, 31},
        {300, 0, 0, 13},  {300, 1, 0, 30},  {23, 0, 0, 15},   {32, 0, 0, 15},  {0, 0, 0, 0},
        {1, 0, 0, 1},     {6, 0, 0, 6},     {-1, 0, 0, 0xFF}, {-255, 0, 0, 1}, {15, 0, 0, 21},
        {7, 0, 0, 2},     {11, 0, 0, 6},    {14, 0, 0, 9},    {16, 0, 0, 11},  {17, 0, 0, 12},
        {19, 0, 0, 23},   {20, 0, 0, 25},   {21, 0, 0, 26},   {22, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceFunctionCodeOf(c.code, c.flag, [&](std::int32_t) { return c.playMode; }),
                  c.expected)
            << c.code << " flag " << c.flag << " mode " << int(c.playMode);
    }
}

// Every profile gets the same codes on a product whose slot s is device button s+1, with one macro
// group of two macros and three recoil records.
TEST(DownloadTables, SwitchFlagsAndStaleReferencesOnEveryProfile) {
    Fixture f;
    f.groups.count = 1;
    f.groups.macroCounts[0] = 2;
    f.recoil.count = 3;
    const std::int32_t codes[] = {6, 16, 19, 22, 257, 258, 512, 52, 53};
    for (std::size_t s = 0; s < 9; ++s) {
        for (std::size_t p = 0; p < 4; ++p) {
            f.record.buttonCode[p][s] = codes[s];
        }
    }
    f.switches.profileSwitchButton[1][0] = true;  // left from an earlier download
    const DownloadTables t = f.tables();

    // Stale references are zeroed in every profile: 258 is group 0 macro 2 and 512 is group 1 by
    // code/256 - 1, both missing. Codes 6 and 16 set the first two DPI-switch flags and 19 and 22
    // the profile-switch flags of slots 2 and 3, while profile 1's leftover flag is cleared.
    for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(f.record.buttonCode[p][4], 257);  // group 0, macro 1: exists
        EXPECT_EQ(f.record.buttonCode[p][5], 0);    // macro 2 of a group of two
        EXPECT_EQ(f.record.buttonCode[p][6], 0);    // group 1 does not exist
        EXPECT_EQ(f.record.buttonCode[p][7], 52);   // recoil record 2 of 3
        EXPECT_EQ(f.record.buttonCode[p][8], 0);    // recoil record 3 of 3
        EXPECT_TRUE(f.switches.dpiSwitchButton[p][0]);
        EXPECT_TRUE(f.switches.dpiSwitchButton[p][1]);
        EXPECT_FALSE(f.switches.dpiSwitchButton[p][2]);
        EXPECT_TRUE(f.switches.profileSwitchButton[p][2]);
        EXPECT_TRUE(f.switches.profileSwitchButton[p][3]);
        EXPECT_FALSE(f.switches.profileSwitchButton[p][0]);
        // The second profile is programmed exactly like the others.
        EXPECT_EQ(t.deviceFunctionCode[p], t.deviceFunctionCode[0]);
        EXPECT_EQ(t.deviceButtonCode[p], t.deviceButtonCode[0]);
        EXPECT_EQ(t.buttonCodeOfDeviceButton[p], t.buttonCodeOfDeviceButton[0]);
    }
    // Slot 0 is on device button 1, kept at index 0, and code 6 reaches the device unchanged.
    EXPECT_EQ(t.deviceButtonCode[1][0], 6);
}

TEST(DownloadTables, PlacementByDeviceButton) {
    Fixture f;
    // Slots 0 and 2 both on button 2 (the higher slot wins); a map of 0 and one beyond
    // the device buttons are never placed.
    f.product = productWith({2, 13, 2, 0, 15});
    // Slot s gets code s+1, so button 2 at index 1 receives slot 2's code 3 over slot 0's code 1,
    // and slot 1's code 2 lands at index 12 for button 13.
    for (std::size_t s = 0; s < 5; ++s) {
        f.record.buttonCode[0][s] = static_cast<std::int32_t>(s + 1);
        f.record.ledReactEnable[0][s] = 1;
        f.record.ledReactType[0][s] = 2;
    }
    const DownloadTables t = f.tables();
    EXPECT_EQ(t.deviceButtonCode[0][1], 3);
    EXPECT_EQ(t.buttonCodeOfDeviceButton[0][1], 3);
    EXPECT_EQ(t.deviceButtonCode[0][12], 2);  // button 13 has a code but no reaction cell
    EXPECT_EQ(t.deviceButtonCode[0][0], 0);
    EXPECT_EQ(t.reactEnable[0][1], 1);
    EXPECT_EQ(t.reactType[0][1], 2);
    // Only buttons 2 and 13 receive a code; the slots mapped to 0 and 15 add nothing.
    int placed = 0;
    for (const auto code : t.deviceButtonCode[0]) {
        placed += code != 0;
    }
    EXPECT_EQ(placed, 2);
}

// All nine slots use code 1, but a five-key product places only five, so the bytes for buttons 6
// to 9 stay 0; slot 1's reaction flag adds 32 and slot 2's type 3 adds 3 x 64.
TEST(ConfigurationImage, AllPrimaryClickProfile) {
    Fixture f;
    f.product = productWith({1, 2, 3, 4, 5});
    for (std::size_t s = 0; s < 9; ++s) {
        f.record.buttonCode[0][s] = 1;
        f.record.ledReactEnable[0][s] = s == 1 ? 1 : 0;
        f.record.ledReactType[0][s] = s == 2 ? 3 : 0;
    }
    const ConfigurationImage image = f.image();
    const std::array<std::uint8_t, 9> expected = {1, 1 + 32, 1 + 192, 1, 1, 0, 0, 0, 0};
    for (std::size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(image.bytes[0x08 + n], expected[n]) << n;
    }
    EXPECT_EQ(image.bytes[0x3B], 0);
}

// The byte is code + 32 x enable + 64 x type, modulo 256: 31 + 32 + 192 is 255, and 2 - 32 is -30,
// which wraps to 226, 0xE2.
TEST(ConfigurationImage, SlotBytesUseTheStoredValuesModulo256) {
    EXPECT_EQ(slotByte(1, 1, 0), 0x21);
    EXPECT_EQ(slotByte(31, 1, 3), 0xFF);
    EXPECT_EQ(slotByte(2, 0, 4), 2);      // type 4: 4 x 2 x 32 = 256
    EXPECT_EQ(slotByte(2, 3, 0), 2 + 96);
    EXPECT_EQ(slotByte(2, -1, 0), 0xE2);
}

TEST(ConfigurationImage, FireTimeDpiAndFixedBytes) {
    struct Fire {
        std::int32_t ms;
        std::uint8_t low, high;
    };
    // The expected low bytes match the fire time divided by 8 and rounded down, 300 giving 37 and
    // 2047 giving 255, with the high byte staying 0 across this range.
    for (const Fire c : {Fire{50, 6, 0}, Fire{0, 0, 0}, Fire{300, 37, 0}, Fire{2047, 0xFF, 0}}) {
        Fixture f;
        f.record.fireTime = c.ms;
        const ConfigurationImage image = f.image();
        EXPECT_EQ(image.bytes[0x1A], c.low) << c.ms;
        EXPECT_EQ(image.bytes[0x1B], c.high) << c.ms;
    }

    Fixture f;
    f.record.dpiLevel = 2;
    f.record.dpiStep = {14, 10, 16, 0, 9, 3};  // device codes 16, 12, 18, 1, 10, 4
    f.record.dpiEnabled = {1, 0, 1, 1, 1, 1};
    f.record.dpiRgb[5] = {0x10F, 2, 3};
    f.record.wheelStatus = 0x101;
    f.record.setPollingRate(2);
    f.record.ledBrightness = 9;
    f.record.ledFeatureSymmetry = 3;
    f.record.ledFeatureDirection = 6;
    f.record.ledUserColorEnable = 1;
    f.record.cycleColorEnabled = {1, 1, 0, 1, 1, 1, 1};
    // Profile 6 and lighting nibble 0x0B show that only the profile's low two bits and the nibble
    // reach their bytes, with dpiLevel 2 above the profile bits as 2 x 32.
    const ConfigurationImage image = f.image(6, 0x0B);
    EXPECT_EQ(image.bytes[0x01], 2 * 32 + 3);  // profile 6 AND 3
    EXPECT_EQ(image.bytes[0x13], 0b000101);     // bit 4 of device codes 16 and 18
    EXPECT_EQ(image.bytes[0x14], 0x01);
    EXPECT_EQ(image.bytes[0x15], 0x0C);         // 16 -> 0, 12 -> C
    EXPECT_EQ(image.bytes[0x16], 0x21);
    EXPECT_EQ(image.bytes[0x17], 0xA4);
    EXPECT_EQ(image.bytes[0x18], 0x3A);
    EXPECT_EQ(image.bytes[0x19], 0b1101);       // levels 4 and 5 are not sent
    EXPECT_EQ(image.bytes[0x1D], 0x80 + 1 + 4 + 64);
    EXPECT_EQ(image.bytes[0x1E], 1);
    EXPECT_EQ(image.bytes[0x2F], 0x0F);
    EXPECT_EQ(image.bytes[0x32], 7);
    EXPECT_EQ(image.bytes[0x33], 0x30);
    EXPECT_EQ(image.bytes[0x3A], 64 + 32 + 0x0B);
    EXPECT_EQ(image.bytes[0x3F], 0x10);
    EXPECT_EQ(image.bytes[0x43], 0xFD);
    for (const std::size_t zero : {0x00u, 0x02u, 0x11u, 0x12u, 0x1Fu, 0x34u, 0x3Eu, 0x40u, 0x5Cu,
                                   0x6Cu, 0x75u, 0x76u, 0x77u, 0x7Fu}) {
        EXPECT_EQ(image.bytes[zero], 0) << zero;
    }
}

// The four profiles' slot bytes start at 0x08, 0x44, 0x50 and 0x60; each slot here gives code 2
// plus 32 for its reaction flag.
TEST(ConfigurationImage, EveryProfileIsSentWithItsFunctions) {
    Fixture f;
    for (std::size_t s = 0; s < 9; ++s) {
        for (std::size_t p = 0; p < 4; ++p) {
            f.record.buttonCode[p][s] = 2;
            f.record.ledReactEnable[p][s] = 1;
        }
    }
    const ConfigurationImage image = f.image();
    for (std::size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(image.bytes[0x08 + n], 2 + 32) << n;
        EXPECT_EQ(image.bytes[0x44 + n], 2 + 32) << n;
        EXPECT_EQ(image.bytes[0x50 + n], 2 + 32) << n;
        EXPECT_EQ(image.bytes[0x60 + n], 2 + 32) << n;
    }
    EXPECT_EQ(image.bytes[0x4D], 0);  // button 10: no slot
}

// The lighting byte depends on the previous download as well as the current inputs: each run
// starts from a default state and feeds each call's next state into the following call, so type 12
// gives 0x27 right after type 4 and 0x21 when repeated.
TEST(ConfigurationImage, LightingTypeBitsCarryOverBetweenDownloads) {
    struct Step {
        std::uint8_t ledType;
        std::uint8_t cycleTime;
        std::uint8_t expected;
    };
    const std::vector<std::vector<Step>> runs = {
        {{4, 3, 0x07}, {2, 3, 0x23}},
        {{4, 5, 0x07}, {3, 5, 0x1D}},
        {{2, 1, 0x21}, {4, 1, 0x27}, {12, 1, 0x27}, {12, 1, 0x21}},
        {{3, 2, 0x1A}, {13, 2, 0x1A}, {4, 0, 0x17}},
        {{11, 9, 0xB1}},
    };
    for (const auto& run : runs) {
        LightingState state;
        for (const Step& s : run) {
            LightingState next;
            EXPECT_EQ(lightingModeByte(s.ledType, s.cycleTime, state, next), s.expected)
                << int(s.ledType);
            state = next;
        }
    }
}

TEST(ConfigurationImage, DesktopSpeedsAndMouseState) {
    // Speeds double the step and stop at 18, with step 0 giving 1 rather than 0: 5 gives 10, while
    // 9 and anything above give 18.
    const std::pair<int, int> speeds[] = {{0, 1}, {1, 2}, {5, 10}, {8, 16}, {9, 18}, {10, 18}, {255, 18}};
    for (const auto& [step, speed] : speeds) {
        EXPECT_EQ(desktopMouseSpeed(static_cast<std::uint8_t>(step)), speed) << step;
    }
    EXPECT_EQ(desktopWheelLines(3), 4);
    EXPECT_EQ(desktopWheelLines(255), 0);

    // Each setMouseState call rewrites byte 0x76 from both arguments; the second result keeps none
    // of the high bits the first one set.
    ConfigurationImage image;
    image.setMouseState(0xFF, 2);
    EXPECT_EQ(image.bytes[0x76], 0xFE);
    image.setMouseState(0x01, 7);
    EXPECT_EQ(image.bytes[0x76], 0x03);
}

}  // namespace
}  // namespace gm

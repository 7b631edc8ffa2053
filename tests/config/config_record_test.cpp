/*
 * Pins down the lookups and derived values behind ConfigRecord and ProductDefinition, without
 * touching any file. Most cases probe input outside a table, where each helper has a fixed
 * fallback instead of an out-of-bounds read. These include stored DPI steps past the table,
 * profiles outside 0..3 and slots outside 0..8. They also cover unknown languages and lighting
 * types, and key maps pointing past the device's button tables.
 */
#include "config/config_record.h"

#include <gtest/gtest.h>

#include <climits>

namespace gm {
namespace {

TEST(DpiStepTable, DeviceCodeAndShownCpiOfEveryStep) {
    const int cpi[kDpiStepCount] = {200,  400,  600,  800,  1000, 1200, 1400, 1600, 1800,
                                    2000, 2400, 3200, 4000, 4800, 5600, 6400, 7200};
    for (int step = 0; step < kDpiStepCount; ++step) {
        EXPECT_EQ(dpiStepCpi(static_cast<std::uint8_t>(step)), cpi[step]) << step;
    }
    EXPECT_EQ(dpiDeviceCode(9), 10);
    // Because code 11 is skipped, steps from 10 up sit one code higher than their index.
    EXPECT_EQ(dpiDeviceCode(10), 12);  // device code 11 is skipped
    // The CPI follows the device code, which knows codes beyond the table.
    EXPECT_EQ(cpiOfDeviceCode(19), 8000);
    EXPECT_EQ(cpiOfDeviceCode(20), 8800);
    // Codes 0, 1, 11 and 21, negative codes and 255 all fall back to 200, the first step's CPI.
    for (int code : {0, 1, 11, 21, -4, 255}) {
        EXPECT_EQ(cpiOfDeviceCode(code), 200) << code;
    }
}

// Steps from 17 up clamp to the last entry, code 18 and 7200 CPI, so a bad stored byte never reads
// past the table.
TEST(DpiStepTable, StoredStepsBeyondTheTableReadTheLastEntry) {
    for (int step : {17, 100, 255}) {
        EXPECT_EQ(dpiDeviceCode(static_cast<std::uint8_t>(step)), 18) << step;
        EXPECT_EQ(dpiStepCpi(static_cast<std::uint8_t>(step)), 7200) << step;
    }
}

// Each level wraps to four bits and is inverted into the byte (15 - level) * 16 + 15. Level 0
// gives 0xFF, 15 gives 0x0F and 8 gives 0x7F. Red is the low byte and blue the third. -1 and
// INT_MAX wrap to 15, and INT_MIN wraps to 0.
TEST(ColorFromLevels, ChannelsWrapInFourBitsAndPackRedLow) {
    EXPECT_EQ(ColorFromLevels(0, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(ColorFromLevels(15, 15, 15), 0x000F0F0Fu);
    EXPECT_EQ(ColorFromLevels(0, 15, 8), 0x007F0FFFu);  // red low, blue high
    EXPECT_EQ(ColorFromLevels(16, 17, 31), ColorFromLevels(0, 1, 15));
    EXPECT_EQ(ColorFromLevels(-1, INT_MAX, INT_MIN), ColorFromLevels(15, 15, 0));
}

TEST(ConfigRecord, DerivedFieldsFollowTheirSources) {
    ConfigRecord record;
    // The default fireTime is 50, not 0, which is why the reader test sets it explicitly.
    EXPECT_EQ(record.fireTime, 50);

    const struct {
        int rate;
        int interval;
    } rates[] = {{3, 0}, {2, 1}, {1, 3}, {0, 7}, {4, 7}, {9, 7}, {255, 7}};
    for (const auto& r : rates) {
        record.setPollingRate(static_cast<std::uint8_t>(r.rate));
        EXPECT_EQ(record.pollingRate, r.rate);
        EXPECT_EQ(record.pollingInterval, r.interval) << r.rate;
    }

    // 0xC5 is 11000101, so bits 0, 2 and 6 give the array. Bit 7 is beyond the seven colours but
    // stays in the stored mask.
    record.setCycleColorMask(0xC5);
    EXPECT_EQ(record.cycleColorEnabled, (std::array<std::int32_t, 7>{1, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(record.cycleColorMask, 0xC5);  // held as stored
    record.cycleColorEnabled[1] = 1;
    // Rebuilding from the array sets bits 0, 1, 2 and 6, which is 1 + 2 + 4 + 64 = 0x47, and drops
    // bit 7.
    record.rebuildCycleColorMask();
    EXPECT_EQ(record.cycleColorMask, 0x47);  // the seven colours only

    // Red 16 wraps to 0, giving 0xFF; green 0 gives 0xFF; blue 15 gives 0x0F. The result is
    // 0x0FFFFF.
    record.ledUserRgb[6] = {16, 0, 15};
    record.updateUserColors();
    EXPECT_EQ(record.ledUserColor[6], 0x000FFFFFu);
    record.setUserColorLevels(7, 1, 1, 1);  // no such colour: ignored
    EXPECT_EQ(record.ledUserColor[6], 0x000FFFFFu);
}

// profileIndex maps anything outside 0..3 to 0, including INT_MIN and INT_MAX. setAssignment and
// assignment apply that mapping to profiles, but they ignore slots outside 0..8 rather than
// clamping them.
TEST(ConfigRecord, ProfilesOutsideTheTablesUseProfileZero) {
    const struct {
        std::int32_t profile;
        int index;
    } cases[] = {{0, 0}, {3, 3}, {4, 0}, {7, 0}, {-1, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(profileIndex(c.profile), c.index) << c.profile;
    }

    ConfigRecord record;
    record.setAssignment(7, 2, {257, 1});
    EXPECT_EQ(record.buttonCode[0][2], 257);
    // -3 reads profile 0, so the assignment written through profile 7 is found there.
    EXPECT_EQ(record.assignment(-3, 2), (ButtonAssignment{257, 1}));
    record.setAssignment(1, 9, {5, 0});
    record.setAssignment(1, -1, {5, 0});
    ConfigRecord expected;
    expected.buttonCode[0][2] = 257;
    expected.buttonMacroFlag[0][2] = 1;
    EXPECT_EQ(record, expected);  // slots outside 0..8 wrote nothing
    // An invalid slot reads as a default ButtonAssignment.
    EXPECT_EQ(record.assignment(1, 9), ButtonAssignment{});
}

// Language 1 selects English, and 0 or any other value selects Chinese. Mode types 0..9 and react
// types 0..3 have names; other types give an empty string.
TEST(LightingNames, FollowTheLanguageAndGiveEmptyOutsideTheTables) {
    EXPECT_EQ(ledModeName(7, kLanguageEnglish), u"Comet tail");
    EXPECT_EQ(ledModeName(7, kLanguageChinese), u"单灯流水");
    EXPECT_EQ(ledModeName(9, 1), u"Ambilight");
    EXPECT_EQ(ledModeNamesFor(0)[4], u"静音");
    EXPECT_EQ(ledReactName(1, 1), u"Flow water");
    EXPECT_EQ(ledReactName(3, 0), u"单灯流水");
    for (int type : {10, 200, -1}) {
        EXPECT_TRUE(ledModeName(type, 1).empty()) << type;
    }
    for (int type : {4, -1, 1000}) {
        EXPECT_TRUE(ledReactName(type, 0).empty()) << type;
    }
    // Only 1 is English.
    EXPECT_EQ(ledModeName(0, 2), u"DPI色呼吸");
}

TEST(LightingRedrawInterval, NeverBelowTheFastestStep) {
    // Larger values give a shorter interval. From 5 up, 255 included, the interval stays at 200.
    EXPECT_EQ(lightingRedrawInterval(0), 1200);
    EXPECT_EQ(lightingRedrawInterval(3), 600);
    EXPECT_EQ(lightingRedrawInterval(5), 200);
    EXPECT_EQ(lightingRedrawInterval(6), 200);
    EXPECT_EQ(lightingRedrawInterval(255), 200);
}

// The sampled codes mark the edges the classifiers use. 6, 11, 16 and 17 are DPI functions; 19 and
// 22 are profile switches; 23 and 32 are consumer functions. 33 and 49 are constant macros, 50 and
// 255 recoil macros, and 256 and up group macros; all three kinds count as macro references.
// Negative codes, 0, 1 and 15 match nothing.
TEST(CodeClassification, RangesOfTheButtonCodes) {
    struct Case {
        std::int32_t code;
        bool macro, constant, recoil, group, dpi, profileSwitch, consumer;
    };
    const Case cases[] = {
        {-1, false, false, false, false, false, false, false},
        {0, false, false, false, false, false, false, false},
        {1, false, false, false, false, false, false, false},
        {6, false, false, false, false, true, false, false},
        {11, false, false, false, false, true, false, false},
        {15, false, false, false, false, false, false, false},
        {16, false, false, false, false, true, false, false},
        {17, false, false, false, false, true, false, false},
        {19, false, false, false, false, false, true, false},
        {22, false, false, false, false, false, true, false},
        {23, false, false, false, false, false, false, true},
        {32, false, false, false, false, false, false, true},
        {33, true, true, false, false, false, false, false},
        {49, true, true, false, false, false, false, false},
        {50, true, false, true, false, false, false, false},
        {255, true, false, true, false, false, false, false},
        {256, true, false, false, true, false, false, false},
        {256 * 13, true, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isMacroReference(c.code), c.macro) << c.code;
        EXPECT_EQ(isConstantMacro(c.code), c.constant) << c.code;
        EXPECT_EQ(isRecoilMacro(c.code), c.recoil) << c.code;
        EXPECT_EQ(isGroupMacro(c.code), c.group) << c.code;
        EXPECT_EQ(isDpiFunction(c.code), c.dpi) << c.code;
        EXPECT_EQ(isProfileSwitchFunction(c.code), c.profileSwitch) << c.code;
        EXPECT_EQ(isConsumerFunction(c.code), c.consumer) << c.code;
    }
    // Group g (1-based) and macro m (1-based) give 256 g + m - 1.
    EXPECT_EQ(groupMacroCode(0, 0), 256);
    // Group 2 and macro 4, both 0-based, give 256 * (2 + 1) + 4 = 772, and the two index functions
    // undo this.
    EXPECT_EQ(groupMacroCode(2, 4), 256 * 3 + 4);
    EXPECT_EQ(groupIndexOfCode(256 * 3 + 4), 2);
    EXPECT_EQ(macroIndexOfCode(256 * 3 + 4), 4);
    // Recoil indices count from 50 and constant indices from 33, so 52 gives 2 and 40 gives 7.
    EXPECT_EQ(recoilMacroIndexOfCode(52), 2);
    EXPECT_EQ(constMacroIndexOfCode(40), 7);
}

TEST(ProductDefinition, SlotTablesStayInsideTheirBounds) {
    ProductDefinition product;
    const struct {
        std::int32_t keyCount;
        int slots;
    } counts[] = {{0, 0}, {-2, 0}, {INT_MIN, 0}, {5, 5}, {9, 9}, {12, 9}, {INT_MAX, 9}};
    for (const auto& c : counts) {
        product.keyCount = c.keyCount;
        // slotCount clamps keyCount into 0..9.
        EXPECT_EQ(product.slotCount(), c.slots) << c.keyCount;
    }

    product.keyCount = 6;
    product.keyMap = {3, 0, 10, 255, 1, 13, 7, 8, 9};  // slots 6..8 are beyond keyCount
    product.buildSlotOfDeviceButton();
    // Only slots below keyCount whose map lies in 1..9 enter the inverse table. Slot 4 maps to
    // button 1, so entry 0 holds 4. Slot 0's button 3 leaves entry 2 at 0, which looks the same as
    // empty; that is why slotOf(3) must still find slot 0 through keyMap.
    EXPECT_EQ(product.slotOfDeviceButton,
              (std::array<std::uint8_t, 9>{4, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(product.slotOf(3), 0);
    EXPECT_EQ(product.slotOf(1), 4);
    EXPECT_EQ(product.slotOf(2), -1);  // zero entry, but slot 0 is button 3
    EXPECT_EQ(product.slotOf(7), -1);  // only slots below keyCount count
    EXPECT_EQ(product.slotOf(0), -1);
    EXPECT_EQ(product.slotOf(10), -1);

    // Placing slots into the device's tables of 14 and 12 buttons.
    EXPECT_EQ(product.deviceButtonIndex(0, 14), 2);
    EXPECT_EQ(product.deviceButtonIndex(1, 14), -1);  // map 0
    EXPECT_EQ(product.deviceButtonIndex(2, 14), 9);   // button 10 fits 14 buttons
    EXPECT_EQ(product.deviceButtonIndex(3, 14), -1);  // 255
    EXPECT_EQ(product.deviceButtonIndex(5, 14), 12);
    EXPECT_EQ(product.deviceButtonIndex(5, 12), -1);  // button 13 does not fit 12
    EXPECT_EQ(product.deviceButtonIndex(6, 14), -1);  // beyond keyCount
    EXPECT_EQ(product.deviceButtonIndex(-1, 14), -1);
}

// Language 1 selects the English name, and every other value, 255 included, selects the Chinese
// one.
TEST(UiLanguage, ProductNameOfEachLanguage) {
    ProductDefinition product;
    product.productNameCn = u"凌风";
    product.productNameEn = u"Gale";
    EXPECT_EQ(productName(product, 0), u"凌风");
    EXPECT_EQ(productName(product, 1), u"Gale");
    EXPECT_EQ(productName(product, 255), u"凌风");
}

}  // namespace
}  // namespace gm

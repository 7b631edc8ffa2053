/*
 * Checks the editing rules of the settings pages against cases worked out by hand. The rules cover
 * which DPI levels stay enabled and which one is current, and how a pointer position on a slider
 * becomes a speed, fire time, brightness, cycle time or DPI step. They also cover which cycle
 * colours may be switched off and where a lost primary click is put back. Each test builds a
 * ConfigRecord, calls one rule and compares the record or the returned value.
 */
#include "skin/page_rules.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

// Only the enabled table and the current level are set; every other field keeps ConfigRecord's
// defaults.
ConfigRecord withLevels(std::array<std::uint8_t, 6> enabled, int current) {
    ConfigRecord r;
    r.dpiEnabled = enabled;
    r.dpiLevel = current;
    return r;
}

TEST(DpiLevelRule, TogglesAndKeepsOneLevelCurrent) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 6> enabled;
        int current;
        int toggled;
        std::array<std::uint8_t, 6> enabledAfter;
        int currentAfter;
    };
    // Traced for the third case: level 1 is current and goes off, level 2 is off, so the current
    // level moves on to 3. In the second case level 5 goes off and the search wraps round to level
    // 0.
    const Case cases[] = {
        {"only enabled level stays on", {0, 0, 1, 0, 0, 0}, 2, 2, {0, 0, 1, 0, 0, 0}, 2},
        {"current 5 wraps to 0", {1, 0, 0, 0, 0, 1}, 5, 5, {1, 0, 0, 0, 0, 0}, 0},
        {"current moves to the next enabled", {1, 1, 0, 1, 0, 0}, 1, 1, {1, 0, 0, 1, 0, 0}, 3},
        {"another level goes off, current stays", {1, 1, 1, 0, 0, 0}, 0, 2, {1, 1, 0, 0, 0, 0}, 0},
        {"a disabled level comes on", {1, 0, 0, 0, 0, 0}, 0, 4, {1, 0, 0, 0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        ConfigRecord r = withLevels(c.enabled, c.current);
        toggleDpiLevel(r, c.toggled);
        EXPECT_EQ(r.dpiEnabled, c.enabledAfter) << c.what;
        EXPECT_EQ(r.dpiLevel, c.currentAfter) << c.what;
    }
}

// dpiLevel 9 and toggled level 6 both lie outside the six-entry tables. Level 3 is still switched
// off, selectDpiLevel refuses the now disabled level 3, and it accepts the enabled level 4.
TEST(DpiLevelRule, StoredLevelOutsideTheTablesIsNeverUsedAsAnIndex) {
    ConfigRecord r = withLevels({1, 1, 1, 1, 1, 1}, 9);
    toggleDpiLevel(r, 3);
    toggleDpiLevel(r, 6);
    EXPECT_EQ(dpiLevelIndex(r), -1);
    EXPECT_EQ(r.dpiEnabled[3], 0);
    EXPECT_FALSE(selectDpiLevel(r, 3));
    EXPECT_TRUE(selectDpiLevel(r, 4));
    EXPECT_EQ(r.dpiLevel, 4);
}

TEST(SliderRules, SpeedAndFireTimeOfA300PixelSlider) {
    struct Case {
        int offset;
        int speed;
        int fireTime;
    };
    // Speed is offset / 30 + 1, so 250 gives 8 + 1 = 9. The fire time is the offset itself, except
    // that the last two pixels give 300.
    const Case cases[] = {
        {0, 1, 0}, {29, 1, 29}, {30, 2, 30}, {250, 9, 250},
        {265, 10, 265},  // 9 by the formula, 10 above 260 pixels
        {280, 10, 280}, {298, 10, 300}, {299, 10, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedFromSlider(100 + c.offset, 100, 300), c.speed) << c.offset;
        EXPECT_EQ(fireTimeFromSlider(100 + c.offset, 100, 300), c.fireTime) << c.offset;
    }
    // A pointer left of the slider gives no value, and so does a slider of width 0.
    EXPECT_EQ(speedFromSlider(99, 100, 300), std::nullopt);
    EXPECT_EQ(fireTimeFromSlider(150, 100, 0), std::nullopt);
}

TEST(SliderRules, LightingBrightnessAndSpeed) {
    // Brightness runs against the pointer: the left edge gives 6, the right edge 0 and the middle
    // of 140 pixels 3.
    EXPECT_EQ(brightnessFromSlider(0, 0, 140), 6);
    EXPECT_EQ(brightnessFromSlider(139, 0, 140), 0);
    EXPECT_EQ(brightnessFromSlider(70, 0, 140), 3);
    EXPECT_EQ(cycleTimeFromSlider(0, 0, 120), 0);
    EXPECT_EQ(cycleTimeFromSlider(119, 0, 120), 5);
    // Brightness is adjustable only for types 2 to 5, and speed for every type but 2 and 4.
    for (std::uint8_t type = 0; type < 10; ++type) {
        EXPECT_EQ(brightnessAdjustable(type), type >= 2 && type <= 5) << int(type);
        EXPECT_EQ(speedAdjustable(type), type != 2 && type != 4) << int(type);
    }
}

TEST(SliderRules, DpiStepIsTheNearestStep) {
    struct Case {
        int offset;
        std::optional<std::uint8_t> step;
    };
    // With a step width of 10 an offset rounds to the nearest step: 6 gives 1 and 20 gives 2,
    // while 170 would be step 17, past the last step 16.
    const Case cases[] = {
        {-30, 0},  // a drag left of the slider counts as its left edge
        {0, 0}, {4, 0},
        {5, std::nullopt},  // exactly between two steps: no step is taken
        {6, 1}, {20, 2}, {160, 16}, {164, 16},
        {170, std::nullopt},  // beyond the last step
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dpiStepFromSlider(100 + c.offset, 100, 10), c.step) << c.offset;
    }
    // A slider narrower than 16 pixels has step 0: only its left edge sets a step.
    EXPECT_EQ(dpiStepFromSlider(100, 100, 0), 16);
    // When the step width is 0, one pixel right of the edge yields nothing, while the edge itself
    // yields step 16, not 0.
    EXPECT_EQ(dpiStepFromSlider(101, 100, 0), std::nullopt);
}

// Colours are bits 0 to 6 of cycleColorMask, mirrored in cycleColorEnabled. Once a second colour
// is on, the first can go.
TEST(ColourCycleRule, TheLastColourCannotBeRemoved) {
    ConfigRecord r;
    r.setCycleColorMask(0b0000100);
    toggleCycleColor(r, 2);
    EXPECT_EQ(r.cycleColorEnabled[2], 1);
    EXPECT_EQ(r.cycleColorMask, 0b0000100);
    toggleCycleColor(r, 5);
    EXPECT_EQ(r.cycleColorMask, 0b0100100);
    toggleCycleColor(r, 2);
    EXPECT_EQ(r.cycleColorEnabled[2], 0);
    EXPECT_EQ(r.cycleColorMask, 0b0100000);
    toggleCycleColor(r, 7);  // no such colour
    EXPECT_EQ(r.cycleColorMask, 0b0100000);
}

// Code 1 is the primary click, and only slots below keyCount 5 count. Profile 0 gets it back in
// the slot after the edited one, or in the edited slot itself when that is the last.
TEST(PrimaryClickRule, RestoresThePrimaryClickOfProfileZeroOnly) {
    using Slots = std::array<std::int32_t, 9>;
    struct Case {
        const char* what;
        int profile;
        int editedSlot;
        Slots before;  // after the edit, before the rule; slots 5-8 lie beyond keyCount 5
        Slots after;
    };
    const Case cases[] = {
        {"profile 0: the next slot gets it", 0, 0, {2, 2, 3, 4, 5, 1, 1, 1, 1}, {2, 1, 3, 4, 5, 1, 1, 1, 1}},
        {"profile 1: left without", 1, 0, {2, 2, 3, 4, 5, 1, 1, 1, 1}, {2, 2, 3, 4, 5, 1, 1, 1, 1}},
        {"profile 0, last slot: back into it", 0, 4, {2, 2, 3, 4, 2, 0, 0, 0, 0}, {2, 2, 3, 4, 1, 0, 0, 0, 0}},
        {"profile 0 still has one", 0, 2, {1, 2, 6, 4, 5, 0, 0, 0, 0}, {1, 2, 6, 4, 5, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ConfigRecord r;
        r.buttonCode[c.profile] = c.before;
        r.buttonMacroFlag[c.profile][1] = 1;
        applyPrimaryClickRule(r, c.profile, c.editedSlot, 5);
        EXPECT_EQ(r.buttonCode[c.profile], c.after) << c.what;
    }
    // Writing code 1 into a slot also clears that slot's macro flag.
    ConfigRecord r;
    r.buttonCode[0] = {2, 300, 3, 4, 5, 0, 0, 0, 0};
    r.buttonMacroFlag[0][1] = 1;
    applyPrimaryClickRule(r, 0, 0, 5);
    EXPECT_EQ(r.assignment(0, 1), (ButtonAssignment{1, 0})) << "code 1 carries no macro flag";
}

// Slots 5 to 8 hold another 1, but they lie beyond keyCount, so slot 0 still holds the only
// primary click.
TEST(PrimaryClickRule, WarningOnlyForTheOnlyPrimaryClickOfProfileZero) {
    ConfigRecord r;
    for (int p = 0; p < 4; ++p) r.buttonCode[p] = {1, 2, 3, 4, 5, 1, 0, 0, 0};
    EXPECT_TRUE(needsPrimaryClickWarning(r, 0, 0, 5));
    EXPECT_FALSE(needsPrimaryClickWarning(r, 0, 1, 5));
    for (int p = 1; p < 4; ++p) EXPECT_FALSE(needsPrimaryClickWarning(r, p, 0, 5)) << p;
    r.buttonCode[0][3] = 1;
    EXPECT_FALSE(needsPrimaryClickWarning(r, 0, 0, 5));
}

}  // namespace
}  // namespace gm

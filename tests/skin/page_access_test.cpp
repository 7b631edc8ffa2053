/*
 * Tests the accessibility model of the pages. pageAccessControls turns the page state, the page
 * model, the macro status and the desktop state into a list of named controls in reading order.
 * Each control carries a role, checked and disabled flags, slider ranges and a description.
 * accessClickPoint finds where a click reaches a control, and PageKeyboard moves focus through the
 * same list with Tab and the arrow keys. The fixture keeps a PageWorld and the three states and
 * builds the list again on every controls() call, so any change to them shows in the next call.
 */
#include "skin/page_access.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "skin/page_controller.h"
#include "skin/page_fixture.h"
#include "skin/page_keyboard.h"

namespace gm {
namespace {

using test::PageWorld;
using test::RecordingActions;

// A linear search by id that returns null when the id is absent. The pointer points into the
// vector, so callers passing controls() directly use it within the same full expression, while the
// temporary vector still lives.
const AccessControl* find(const std::vector<AccessControl>& controls, AccessLayout layout, int entry) {
    const auto it = std::find_if(controls.begin(), controls.end(),
                                 [&](const AccessControl& c) { return c.id == AccessId{layout, entry}; });
    return it != controls.end() ? &*it : nullptr;
}

// The step whose CPI is `cpi`.
std::uint8_t stepOfCpi(int cpi) {
    for (int s = 0; s < kDpiStepCount; ++s) {
        if (dpiStepCpi(static_cast<std::uint8_t>(s)) == cpi) return static_cast<std::uint8_t>(s);
    }
    ADD_FAILURE() << "no step gives " << cpi;
    return 0;
}

class PageAccessTest : public ::testing::Test {
protected:
    // Built again on each call, so every check sees the current world and states.
    std::vector<AccessControl> controls() { return pageAccessControls(state, world.model(), macro, desktop); }

    PageWorld world;
    PageViewState state;
    MacroPageStatus macro;
    DesktopPageState desktop;
};

// Every page is checked in both languages for names, non-empty rectangles, unique ids, reading
// order and the tab of the current page.
TEST_F(PageAccessTest, EveryControlOfEveryPageIsNamedInBothLanguages) {
    for (const std::int32_t language : {kLanguageChinese, kLanguageEnglish}) {
        world.uiLanguage = language;
        for (std::uint8_t page = 0; page < kPageCount; ++page) {
            state.currentPage = page;
            const std::vector<AccessControl> all = controls();
            ASSERT_FALSE(all.empty());
            std::set<AccessId> ids;
            for (const AccessControl& c : all) {
                EXPECT_FALSE(c.name.empty()) << "page " << int(page) << " entry " << c.id.entry;
                EXPECT_FALSE(c.rect.isEmpty());
                // insert returns false as its second value when the id is already there, which
                // catches duplicate entries.
                EXPECT_TRUE(ids.insert(c.id).second) << "entry " << c.id.entry << " twice";
            }
            // Reading order: the title bar and the tabs first, the bottom bar last.
            EXPECT_EQ(all.front().id, (AccessId{AccessLayout::Main, 4}));
            EXPECT_EQ(all.back().id, (AccessId{AccessLayout::Main, 3}));
            // The tab of page p is Main entry 6 + p: page 0 is entry 6, page 1 is entry 7.
            EXPECT_NE(find(all, AccessLayout::Main, 6 + page), nullptr);
            EXPECT_TRUE(find(all, AccessLayout::Main, 6 + page)->checked);
        }
    }
}

TEST_F(PageAccessTest, IconButtonsWithoutCaptionAreNamedByWhatTheyDo) {
    // The captions of entries 0, 1 and 2 are cleared, so their names must come from what the
    // buttons do.
    for (int e : {0, 1, 2}) world.layouts.main.buttons[e].caption.clear();
    world.uiLanguage = kLanguageEnglish;
    auto all = controls();
    EXPECT_EQ(find(all, AccessLayout::Main, 0)->name, u"Minimize");
    EXPECT_EQ(find(all, AccessLayout::Main, 2)->name, u"Close to the notification area");
    world.uiLanguage = kLanguageChinese;
    all = controls();
    EXPECT_EQ(find(all, AccessLayout::Main, 1)->name, u"退出");
}

TEST_F(PageAccessTest, SlotNamesSayTheKeyAndItsFunctionInTheLanguage) {
    // buttonCode is indexed by profile and then slot; slot 1 is entry 21, named K2.
    world.record.buttonCode[0][1] = 2;
    const std::u16string function = world.layouts.functionNames[2];
    EXPECT_EQ(find(controls(), AccessLayout::Main, 21)->name, u"K2: " + function);
    EXPECT_TRUE(find(controls(), AccessLayout::Main, 21)->opensPopup);

    // Another function, another profile, another language: the name follows.
    world.record.buttonCode[0][1] = 5;
    EXPECT_EQ(find(controls(), AccessLayout::Main, 21)->name, u"K2: " + world.layouts.functionNames[5]);
    world.record.buttonCode[2][1] = 3;
    world.currentProfile = 2;
    EXPECT_EQ(find(controls(), AccessLayout::Main, 21)->name, u"K2: " + world.layouts.functionNames[3]);
    world.uiLanguage = kLanguageChinese;
    // In Chinese, the key and the function are joined by a full-width colon with no space.
    EXPECT_EQ(find(controls(), AccessLayout::Main, 21)->name, u"K2：" + world.layouts.functionNames[3]);
    // An unassigned slot says so; a long name is not cut as the caption is.
    world.record.buttonCode[2][1] = 0;
    EXPECT_EQ(find(controls(), AccessLayout::Main, 21)->name, u"K2：无");
    world.uiLanguage = kLanguageEnglish;
    // This long function name must appear whole in the control's name.
    world.layouts.functionNames[3] = u"A function with a name far too long for the caption";
    world.record.buttonCode[2][1] = 3;
    EXPECT_EQ(find(controls(), AccessLayout::Main, 21)->name, u"K2: " + world.layouts.functionNames[3]);
    // Only the product's slots exist (five here).
    EXPECT_EQ(find(controls(), AccessLayout::Main, 25), nullptr);
}

TEST_F(PageAccessTest, DpiLevelsSayTheirCpiAndWhetherTheyAreOn) {
    state.currentPage = kPageAdvanced;
    // Level index 2 appears as "DPI level 3" in the name, since the name counts from one.
    world.record.dpiStep[2] = stepOfCpi(1600);
    world.record.dpiLevel = 2;
    auto all = controls();
    const AccessControl* level = find(all, AccessLayout::Advanced, 62);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name, u"DPI level 3: 1600, on");
    EXPECT_EQ(level->role, AccessRole::RadioButton);
    EXPECT_TRUE(level->checked);
    EXPECT_FALSE(level->disabled);
    // The DPI slider's value is the current level's CPI, and its range runs from the CPI of the
    // first step to that of the last.
    const AccessControl* slider = find(all, AccessLayout::Advanced, kDpiSliderEntry);
    ASSERT_TRUE(slider->slider.has_value());
    EXPECT_EQ(slider->slider->value, 1600);
    EXPECT_EQ(slider->slider->minimum, dpiStepCpi(0));
    EXPECT_EQ(slider->slider->maximum, dpiStepCpi(kDpiStepCount - 1));

    // Turning level index 2 off and choosing level 0 changes the name to "off" and disables it.
    world.record.dpiEnabled[2] = 0;
    world.record.dpiLevel = 0;
    world.uiLanguage = kLanguageChinese;
    all = controls();
    EXPECT_EQ(find(all, AccessLayout::Advanced, 62)->name, u"DPI 档位 3：1600，关闭");
    EXPECT_TRUE(find(all, AccessLayout::Advanced, 62)->disabled);  // a level that is off cannot be chosen
    EXPECT_FALSE(find(all, AccessLayout::Advanced, 49)->checked);
    EXPECT_TRUE(find(all, AccessLayout::Advanced, 47)->checked);
}

TEST_F(PageAccessTest, SlidersCarryValueAndRange) {
    state.currentPage = kPageAdvanced;
    world.record.fireTime = 120;
    auto all = controls();
    const AccessControl* pointer = find(all, AccessLayout::Advanced, 1);
    // PageWorld's default pointer speed is 5, on a range of 1 to 10.
    EXPECT_EQ(pointer->name, u"Pointer speed: 5");
    EXPECT_EQ(pointer->slider->value, 5);
    EXPECT_EQ(pointer->slider->minimum, 1);
    EXPECT_EQ(pointer->slider->maximum, 10);
    EXPECT_EQ(find(all, AccessLayout::Advanced, 31)->name, u"Fire key interval: 120 ms");
    // The fire key interval slider moves in steps of 10 ms.
    EXPECT_EQ(find(all, AccessLayout::Advanced, 31)->slider->step, 10);

    // Lighting: the brightest is the largest value; a mode without it greys it out.
    state.currentPage = kPageLighting;
    world.record.ledType = 2;
    // A stored brightness of 0 is reported as a slider value of 7.
    world.record.ledBrightness = 0;
    all = controls();
    EXPECT_EQ(find(all, AccessLayout::Lighting, 40)->slider->value, 7);
    EXPECT_FALSE(find(all, AccessLayout::Lighting, 40)->disabled);
    EXPECT_TRUE(find(all, AccessLayout::Lighting, 41)->disabled);  // mode 2 has no speed
    // Mode 1 greys out brightness.
    world.record.ledType = 1;
    EXPECT_TRUE(find(controls(), AccessLayout::Lighting, 40)->disabled);
}

TEST_F(PageAccessTest, TheDesktopSwitchIsACheckBoxRightUnderTheScrollSpeed) {
    state.currentPage = kPageAdvanced;
    const AccessId id{AccessLayout::Desktop, kLeaveAloneSwitchEntry};
    const struct {
        std::int32_t language;
        const char16_t* name;
    } languages[] = {{kLanguageEnglish, u"Leave the desktop's pointer settings alone"},
                     {kLanguageChinese, u"不更改桌面的指针设置"}};
    for (const auto& l : languages) {
        world.uiLanguage = l.language;
        const auto all = controls();
        const auto at = std::find_if(all.begin(), all.end(), [&](const AccessControl& c) { return c.id == id; });
        ASSERT_NE(at, all.end());
        EXPECT_EQ(at->name, l.name);
        EXPECT_EQ(at->role, AccessRole::CheckBox);
        EXPECT_TRUE(at->checkable);
        EXPECT_FALSE(at->checked);
        EXPECT_FALSE(at->disabled);
        EXPECT_FALSE(at->description.empty());
        // The control's rectangle is the same rectangle the view draws the switch in.
        EXPECT_EQ(at->rect, leaveAloneSwitchRect(world.layouts.advanced));
        ASSERT_NE(at, all.begin());
        EXPECT_EQ((at - 1)->id, (AccessId{AccessLayout::Advanced, 18}));  // reading order: the scroll speed above
        EXPECT_EQ((at + 1)->id, (AccessId{AccessLayout::Advanced, 31}));
    }
    // A click point on it is a press the window's desktop part takes.
    const auto point = accessClickPoint(*find(controls(), AccessLayout::Desktop, 0), state, world.model());
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(desktopSpotAt(world.layouts.advanced, point->first, point->second), DesktopSpot::Switch);

    desktop.leftAlone = true;
    EXPECT_TRUE(find(controls(), AccessLayout::Desktop, 0)->checked);
    // --keep-desktop holds it on: greyed, and the description says why.
    desktop.keptByOption = true;
    // The language is English so the description can be searched for the option's name.
    world.uiLanguage = kLanguageEnglish;
    const AccessControl* held = find(controls(), AccessLayout::Desktop, 0);
    EXPECT_TRUE(held->checked);
    EXPECT_TRUE(held->disabled);
    EXPECT_NE(held->description.find(u"--keep-desktop"), std::u16string::npos);
    EXPECT_FALSE(accessClickPoint(*held, PageViewState{}, world.model()).has_value());  // not on another page
    // Only the performance page has it.
    state.currentPage = kPageMain;
    EXPECT_EQ(find(controls(), AccessLayout::Desktop, 0), nullptr);
}

TEST_F(PageAccessTest, SpeedsTheDesktopLacksAreGreyedAndSayWhy) {
    state.currentPage = kPageAdvanced;
    world.uiLanguage = kLanguageEnglish;
    // A missing wheel setting greys out only entry 18 and explains why; the pointer slider keeps
    // no description.
    desktop.wheelOffered = false;
    auto all = controls();
    EXPECT_FALSE(find(all, AccessLayout::Advanced, 1)->disabled);
    EXPECT_TRUE(find(all, AccessLayout::Advanced, 1)->description.empty());
    EXPECT_TRUE(find(all, AccessLayout::Advanced, 18)->disabled);
    EXPECT_EQ(find(all, AccessLayout::Advanced, 18)->description,
              u"This desktop has no setting for the wheel scroll lines");
    // Then a missing pointer setting greys out entry 1 with a Chinese description, while the
    // switch stays usable.
    desktop.pointerOffered = false;
    world.uiLanguage = kLanguageChinese;
    all = controls();
    EXPECT_TRUE(find(all, AccessLayout::Advanced, 1)->disabled);
    EXPECT_EQ(find(all, AccessLayout::Advanced, 1)->description, u"此桌面没有指针速度的设置");
    EXPECT_FALSE(find(all, AccessLayout::Desktop, 0)->disabled);  // the switch stays usable
}

TEST_F(PageAccessTest, ColoursLightingModeAndGreyedAreas) {
    state.currentPage = kPageLighting;
    world.record.setUserColorLevels(2, 0, 15, 15);  // red only: (255, 15, 15)
    // Mask 0x05 sets bits 0 and 2, so colour index 2 (named "Colour 3") is checked and entry 8 is
    // not.
    world.record.setCycleColorMask(0x05);
    world.record.ledType = 8;
    auto all = controls();
    const AccessControl* colour = find(all, AccessLayout::Lighting, 9);
    EXPECT_EQ(colour->name, u"Colour 3: red, #FF0F0F");
    EXPECT_TRUE(colour->checked);
    EXPECT_FALSE(find(all, AccessLayout::Lighting, 8)->checked);
    EXPECT_EQ(find(all, AccessLayout::Lighting, 35)->name, u"Lighting mode: Neon");
    EXPECT_EQ(find(all, AccessLayout::Lighting, 35)->role, AccessRole::ComboBox);
    EXPECT_TRUE(find(all, AccessLayout::Lighting, 50)->disabled);  // direction 4 in mode 3 only

    // A control inside an area the mode greys out is disabled.
    world.layouts.lighting.buttons[71] = test::entryAt(290, 190, 100, 60);  // around entry 45
    // Mode 0 greys out area 71, which contains entry 45.
    world.record.ledType = 0;
    EXPECT_TRUE(find(controls(), AccessLayout::Lighting, 45)->disabled);
    world.record.ledType = 3;  // mode 3 leaves area 71 alone
    EXPECT_FALSE(find(controls(), AccessLayout::Lighting, 45)->disabled);
}

TEST_F(PageAccessTest, ColourWords) {
    // The cases show red held in the low byte: 0x000000FF reads as #FF0000 and 0x00FF0000 as
    // #0000FF. A very dark grey such as 0x101010 is still named black.
    const struct {
        Colour colour;
        const char16_t* english;
        const char16_t* chinese;
    } cases[] = {
        {0x000000FF, u"red, #FF0000", u"红色，#FF0000"},   {0x0000FF00, u"green, #00FF00", u"绿色，#00FF00"},
        {0x00FF0000, u"blue, #0000FF", u"蓝色，#0000FF"},  {0x0000FFFF, u"yellow, #FFFF00", u"黄色，#FFFF00"},
        {0x00FFFFFF, u"white, #FFFFFF", u"白色，#FFFFFF"}, {0x00101010, u"black, #101010", u"黑色，#101010"},
        {0x00FFFF00, u"cyan, #00FFFF", u"青色，#00FFFF"},  {0x00FF00FF, u"pink, #FF00FF", u"粉色，#FF00FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colourName(c.colour, true), c.english);
        EXPECT_EQ(colourName(c.colour, false), c.chinese);
    }
}

TEST_F(PageAccessTest, MacroPageListsAndModesFollowTheEditor) {
    state.currentPage = kPageMacro;
    // Index 0 of each rectangle list is left empty. The display rectangles give the list child
    // windows, and the edit rectangle gives the text field at child entry 4.
    world.layouts.macro.displayRects = {{}, {10, 30, 90, 200}, {100, 30, 200, 200}, {300, 130, 400, 200}};
    world.layouts.macro.editRects = {{}, {}, {500, 30, 540, 50}};
    auto all = controls();
    ASSERT_NE(find(all, AccessLayout::ChildWindow, 1), nullptr);
    EXPECT_EQ(find(all, AccessLayout::ChildWindow, 1)->role, AccessRole::List);
    EXPECT_EQ(find(all, AccessLayout::ChildWindow, 4)->role, AccessRole::TextField);
    EXPECT_EQ(find(all, AccessLayout::Macro, 4)->name, u"Record");
    // Entry 8 is disabled while no macro is selected.
    EXPECT_TRUE(find(all, AccessLayout::Macro, 8)->disabled);  // no macro selected

    macro.macroSelected = true;
    macro.playbackMode = 1;
    macro.recording = true;
    all = controls();
    // While recording, the Record control is named Stop. Playback mode 1 checks entry 7 rather
    // than entry 8.
    EXPECT_EQ(find(all, AccessLayout::Macro, 4)->name, u"Stop");
    EXPECT_TRUE(find(all, AccessLayout::Macro, 7)->checked);
    EXPECT_FALSE(find(all, AccessLayout::Macro, 8)->checked);
    macro.groupProtected = true;
    // A protected group disables entry 7.
    EXPECT_TRUE(find(controls(), AccessLayout::Macro, 7)->disabled);
}

TEST_F(PageAccessTest, ClickPointAvoidsAnEntryLyingOverTheCentre) {
    // Bar entry 2 covers the left half of entry 3 (the lower number wins a hit).
    world.layouts.main.buttons[3] = test::entryAt(100, 40, 40, 20, u"Apply");
    // Entry 3 spans x from 100 to 139 and entry 2 covers x from 100 to 121. The centre, x 120,
    // would therefore hit entry 2, so the click point must lie in the uncovered part, from 122 to
    // 139.
    world.layouts.main.buttons[2] = test::entryAt(100, 40, 22, 20, u"Tray");
    const auto all = controls();
    const auto point = accessClickPoint(*find(all, AccessLayout::Main, 3), state, world.model());
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(world.layouts.main.hitTest(point->first, point->second, 0, 50), 3);

    // A click there through the page logic applies, as a click of the mouse would.
    RecordingActions actions;
    // A real PageController with RecordingActions logs each action by name, so the test can check
    // that the click reaches apply.
    PageController controller(world.model(), actions);
    controller.press(point->first, point->second);
    controller.release(point->first, point->second);
    EXPECT_NE(std::find(actions.calls.begin(), actions.calls.end(), "apply"), actions.calls.end());

    // An entry hidden whole under another has no point.
    world.layouts.main.buttons[2] = test::entryAt(90, 30, 80, 50, u"Tray");
    EXPECT_FALSE(accessClickPoint(*find(controls(), AccessLayout::Main, 3), state, world.model()).has_value());
}

// --- The keyboard ---

class PageKeyboardTest : public PageAccessTest {
protected:
    // Presses the key the given number of times against a single control list and records the
    // focused entry after each press, or -1 when nothing has focus.
    std::vector<std::int32_t> walk(PageKey key, int presses) {
        std::vector<std::int32_t> entries;
        const auto all = controls();
        for (int i = 0; i < presses; ++i) {
            keyboard.key(key, all);
            entries.push_back(keyboard.focus() ? keyboard.focus()->entry : -1);
        }
        return entries;
    }
    PageKeyboard keyboard;
};

TEST_F(PageKeyboardTest, TabStopsOncePerGroupInReadingOrder) {
    world.currentProfile = 2;
    world.record.wheelStatus = 1;
    // A group gives a single stop: the five slots each stand alone, while the wheel modes and the
    // DPI toggles each give one stop.
    const std::vector<AccessId> stops = PageKeyboard::tabStops(controls(), std::nullopt);
    std::vector<std::int32_t> entries;
    for (const AccessId& id : stops) entries.push_back(id.entry);
    // Title bar (languages, minimise, tray, exit), the current tab, the five slots, the
    // chosen wheel mode, the DPI toggles' first, the current profile, import, export,
    // reset, apply.
    EXPECT_EQ(entries, (std::vector<std::int32_t>{4, 5, 0, 2, 1, 6, 20, 21, 22, 23, 24, 32, 47, 12, 14, 15, 16, 3}));
    // The focus ring stays hidden until the first key press.
    EXPECT_FALSE(keyboard.ringShown());
    EXPECT_EQ(walk(PageKey::Tab, 2), (std::vector<std::int32_t>{4, 5}));
    EXPECT_TRUE(keyboard.ringShown());
    // Shift+Tab from the first stop wraps to the last.
    EXPECT_EQ(walk(PageKey::BackTab, 3), (std::vector<std::int32_t>{4, 3, 16}));
}

TEST_F(PageKeyboardTest, ArrowsMoveWithinAGroupAndPassDisabledMembers) {
    state.currentPage = kPageAdvanced;
    // Turning off level index 1 makes Right from entry 60 skip entry 61.
    world.record.dpiEnabled[1] = 0;
    world.record.dpiLevel = 0;
    keyboard.setFocus(AccessId{AccessLayout::Advanced, 60});
    EXPECT_EQ(walk(PageKey::Right, 2), (std::vector<std::int32_t>{62, 63}));  // level 2 is off
    EXPECT_EQ(walk(PageKey::End, 1), (std::vector<std::int32_t>{65}));
    // Down from the last member, 65, wraps to 60, and Up from 60 wraps back to 65.
    EXPECT_EQ(walk(PageKey::Down, 1), (std::vector<std::int32_t>{60}));  // wraps
    EXPECT_EQ(walk(PageKey::Up, 1), (std::vector<std::int32_t>{65}));
    // Tab leaves the group; Shift+Tab comes back to its chosen member.
    const auto all = controls();
    keyboard.key(PageKey::Tab, all);
    // Tab goes to the next group's stop; Shift+Tab returns to entry 60 because level 0 is the
    // chosen one.
    EXPECT_EQ(keyboard.focus()->entry, 47);
    keyboard.key(PageKey::BackTab, all);
    EXPECT_EQ(keyboard.focus()->entry, 60);
    // A control without a group takes no arrows.
    keyboard.setFocus(AccessId{AccessLayout::Main, 3});
    // The press is reported as not handled, so the key is left for something else to use.
    EXPECT_FALSE(keyboard.key(PageKey::Right, all).handled);
}

TEST_F(PageKeyboardTest, SpaceAndEnterClickSlidersStep) {
    state.currentPage = kPageAdvanced;
    const auto all = controls();
    keyboard.setFocus(AccessId{AccessLayout::Advanced, 1});
    // Arrows step by 1 and Page keys by 10. Home and End send 1000 steps, more than any range
    // here.
    const struct {
        PageKey key;
        int steps;
    } cases[] = {{PageKey::Right, 1},      {PageKey::Up, 1},          {PageKey::Left, -1},   {PageKey::Down, -1},
                 {PageKey::PageUp, 10},    {PageKey::PageDown, -10},  {PageKey::Home, -1000}, {PageKey::End, 1000}};
    for (const auto& c : cases) {
        const PageKeyResult result = keyboard.key(c.key, all);
        EXPECT_TRUE(result.handled);
        EXPECT_EQ(result.sliderSteps, c.steps);
        EXPECT_FALSE(result.activate.has_value());
    }
    // Space on a slider clicks nothing.
    EXPECT_FALSE(keyboard.key(PageKey::Space, all).activate.has_value());

    keyboard.setFocus(AccessId{AccessLayout::Main, 7});
    for (const PageKey key : {PageKey::Space, PageKey::Enter}) {
        const PageKeyResult result = keyboard.key(key, all);
        ASSERT_TRUE(result.activate.has_value());
        EXPECT_EQ(*result.activate, (AccessId{AccessLayout::Main, 7}));
    }
}

TEST_F(PageKeyboardTest, TheDesktopSwitchIsAStopUnlessGreyed) {
    state.currentPage = kPageAdvanced;
    const AccessId wheel{AccessLayout::Advanced, 18};
    const AccessId sw{AccessLayout::Desktop, kLeaveAloneSwitchEntry};
    const AccessId fire{AccessLayout::Advanced, 31};
    const struct {
        bool wheelOffered;
        bool keptByOption;
        std::vector<AccessId> expected;  // the stops from the scroll speed on to the fire key interval
    } cases[] = {
        {true, false, {wheel, sw, fire}},
        {false, false, {sw, fire}},  // a greyed slider is passed over as every greyed control is
        {true, true, {wheel, fire}},
        {false, true, {fire}},
    };
    for (const auto& c : cases) {
        desktop.wheelOffered = c.wheelOffered;
        desktop.keptByOption = c.keptByOption;
        // leftAlone follows keptByOption, as it does when the option holds the switch on.
        desktop.leftAlone = c.keptByOption;
        const std::vector<AccessId> stops = PageKeyboard::tabStops(controls(), std::nullopt);
        // The slice runs from just after the pointer slider to the fire key interval, inclusive.
        const auto from = std::find(stops.begin(), stops.end(), AccessId{AccessLayout::Advanced, 1});
        const auto to = std::find(stops.begin(), stops.end(), fire);
        ASSERT_TRUE(from != stops.end() && to != stops.end());
        EXPECT_EQ(std::vector<AccessId>(from + 1, to + 1), c.expected)
            << "wheel offered " << c.wheelOffered << ", kept by option " << c.keptByOption;
    }
    // Space and Enter click it; a greyed slider takes no steps.
    desktop = {};
    desktop.wheelOffered = false;
    const auto all = controls();
    keyboard.setFocus(sw);
    for (const PageKey key : {PageKey::Space, PageKey::Enter}) {
        const PageKeyResult result = keyboard.key(key, all);
        ASSERT_TRUE(result.activate.has_value());
        EXPECT_EQ(*result.activate, sw);
    }
    keyboard.setFocus(wheel);
    // A greyed slider is reported with zero steps.
    EXPECT_EQ(keyboard.key(PageKey::Right, all).sliderSteps, 0);
}

TEST_F(PageKeyboardTest, ChildWindowsAreStopsThatTakeTheirOwnKeys) {
    state.currentPage = kPageMacro;
    world.layouts.macro.displayRects = {{}, {10, 30, 90, 200}, {100, 30, 200, 200}, {300, 130, 400, 200}};
    const auto all = controls();
    const std::vector<AccessId> stops = PageKeyboard::tabStops(all, std::nullopt);
    const auto list = std::find(stops.begin(), stops.end(), AccessId{AccessLayout::ChildWindow, 1});
    ASSERT_NE(list, stops.end());
    // The list child window comes right after Main entry 8, the last of the tabs.
    EXPECT_EQ(*(list - 1), (AccessId{AccessLayout::Main, 8}));  // right after the tabs
    keyboard.setFocus(AccessId{AccessLayout::ChildWindow, 1});
    // Enter and the arrows go unhandled, so the child window gets them itself.
    EXPECT_FALSE(keyboard.key(PageKey::Enter, all).handled);
    EXPECT_FALSE(keyboard.key(PageKey::Down, all).handled);
    // A focus left on a page no longer shown starts again from the first stop.
    keyboard.setFocus(AccessId{AccessLayout::Advanced, 1});
    // The focus is on a control missing from this list, so nextStop going forward returns the
    // first stop.
    EXPECT_EQ(PageKeyboard::nextStop(all, keyboard.focus(), true), stops.front());
}

}  // namespace
}  // namespace gm

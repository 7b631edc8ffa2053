/*
 * Checks what buildPagePaintPlan draws for each page by searching its op list: copies from a page
 * picture into a rectangle, text in a box, and placed images. Each test sets a PageViewState, the
 * world's record and a MacroPageStatus, then builds a fresh plan after every change. The last test
 * checks captionOrigin, which places a text in its box by placement kind.
 */
#include "skin/page_paint_plan.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "skin/page_fixture.h"

namespace gm {
namespace {

using test::PageWorld;

// Keeps only copy ops, in plan order.
std::vector<PaintCopy> copies(const PagePaintPlan& plan) {
    std::vector<PaintCopy> out;
    for (const PaintOp& op : plan.ops) {
        if (const auto* c = std::get_if<PaintCopy>(&op)) out.push_back(*c);
    }
    return out;
}

bool hasCopy(const PagePaintPlan& plan, PagePicture source, const SkinRect& rect) {
    const auto all = copies(plan);
    // Both source and rectangle must match exactly, so a rectangle off by one pixel is not found.
    return std::find(all.begin(), all.end(), PaintCopy{source, rect}) != all.end();
}

const PaintText* textIn(const PagePaintPlan& plan, const SkinRect& box) {
    for (const PaintOp& op : plan.ops) {
        // Returns the first text whose box matches, or nullptr, so a test can check that an entry
        // draws no text.
        if (const auto* t = std::get_if<PaintText>(&op); t && t->box == box) return t;
    }
    return nullptr;
}

class PaintPlanTest : public ::testing::Test {
protected:
    // Reads state, the world and macro at each call, so a change made after one plan shows only in
    // the next.
    PagePaintPlan plan() { return buildPagePaintPlan(state, world.model(), macro); }
    SkinRect mainRect(int e) const { return world.layouts.main.button(e).rect(); }
    SkinRect advRect(int e) const { return world.layouts.advanced.button(e).rect(); }
    SkinRect ledRect(int e) const { return world.layouts.lighting.button(e).rect(); }

    PageWorld world;
    PageViewState state;
    MacroPageStatus macro;
};

TEST_F(PaintPlanTest, BarShowsProfileTabAndLanguagePressedAndTheHoverOtherwise) {
    world.currentProfile = 2;
    state.currentPage = kPageAdvanced;
    state.hoverMain = 3;
    // With profile 2, the advanced page and language 1, entries 12, 7 and 5 are expected pressed,
    // and hover 3 gets the Over look until the button is held.
    auto p = plan();
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, mainRect(12)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, mainRect(7)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, mainRect(5)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Over, mainRect(3)));
    state.buttonHeld = true;
    EXPECT_TRUE(hasCopy(plan(), PagePicture::Down, mainRect(3)));
    // The selected tab keeps its pressed look under the mouse.
    state.buttonHeld = false;
    state.hoverMain = 7;
    // Entry 7, the selected tab, is hovered but keeps Down and gets no Over copy.
    EXPECT_FALSE(hasCopy(plan(), PagePicture::Over, mainRect(7)));
}

TEST_F(PaintPlanTest, MainPageSlotHoverLightsItsAreaAndMarksMacros) {
    state.hoverMain = 22;
    world.record.buttonMacroFlag[0][2] = 1;
    world.record.buttonCode[0][2] = 300;
    auto p = plan();
    EXPECT_TRUE(hasCopy(p, PagePicture::Over, mainRect(22)));
    // Hovering slot 2's caption (entry 22) lights its area, entry 35 + 2 = 37.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, mainRect(37)));
    const auto img = std::find(p.ops.begin(), p.ops.end(), PaintOp{PaintImage{kMacroFlagPictureEn, 378, 535}});
    EXPECT_NE(img, p.ops.end());
    const PaintText* caption = textIn(p, mainRect(22));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->colour, kCaptionHover);
    // The caption starts with the slot's letter in brackets: slot 2 gives C.
    EXPECT_EQ(caption->text.substr(0, 4), u"【C】:");
    EXPECT_EQ(textIn(p, mainRect(21))->colour, kCaptionWhite);

    state.hoverMain = 36;
    p = plan();
    // Hovering area 36 lights slot 1's caption, entry 20 + 1 = 21, and no macro image is expected.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, mainRect(21)));
    EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                            [](const PaintOp& op) { return std::holds_alternative<PaintImage>(op); }),
              0);
}

TEST_F(PaintPlanTest, AdvancedPageBarsOptionsAndValues) {
    state.currentPage = kPageAdvanced;
    state.hoverAdvanced = 1;
    state.buttonHeld = true;  // sliders keep the hovered look while held
    world.record.dpiLevel = 2;
    world.record.dpiStep = {0, 0, 4, 0, 0, 16};
    world.record.dpiEnabled = {1, 0, 1, 0, 0, 1};
    world.record.pointerSpeed = 5;
    world.record.fireTime = 150;
    world.record.pollingRate = 1;
    auto p = plan();
    EXPECT_TRUE(hasCopy(p, PagePicture::Over, advRect(1)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, advRect(62)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, advRect(47)));
    EXPECT_FALSE(hasCopy(p, PagePicture::Down, advRect(48)));
    // DPI bar: (4 + 1) x 10 pixels from the slider's left edge, the marker at its end.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, SkinRect{100, 300, 150, 320}));
    EXPECT_NE(std::find(p.ops.begin(), p.ops.end(), PaintOp{PaintImage{kDpiMarkerPicture, 134, 312}}), p.ops.end());
    // Pointer speed 5 of 10 fills 5 x 300 / 10 = 150 pixels, so the bar ends at 250.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, SkinRect{100, 100, 250, 110}));  // 5 x 300 / 10
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, SkinRect{100, 160, 250, 170}));  // 150 x 300 / 300
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, advRect(35)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, advRect(39)));
    EXPECT_EQ(textIn(p, advRect(2))->text, u"5");
    EXPECT_EQ(textIn(p, advRect(32))->text, u"150ms");
    EXPECT_EQ(textIn(p, advRect(72))->text, u"1000");
    EXPECT_EQ(textIn(p, advRect(72))->colour, kCpiCurrent);
    EXPECT_EQ(textIn(p, advRect(75))->text, u"7200");
    EXPECT_EQ(textIn(p, advRect(75))->colour, kCpiGrey);

    // Stored values outside the tables draw nothing out of place.
    world.record.dpiLevel = 7;
    // Level 7 is past the six levels and polling rate 200 is past the options: the DPI bar and the
    // polling option vanish.
    world.record.pollingRate = 200;
    p = plan();
    EXPECT_FALSE(hasCopy(p, PagePicture::Down, SkinRect{100, 300, 150, 320}));
    EXPECT_FALSE(hasCopy(p, PagePicture::Down, advRect(35)));
}

TEST_F(PaintPlanTest, LightingPageByMode) {
    state.currentPage = kPageLighting;
    world.record.ledType = 3;
    world.record.ledBrightness = 0;
    world.record.ledCycleTime = 2;
    world.record.setCycleColorMask(0b0000101);
    world.record.ledReactEnable[0][1] = 1;
    world.record.ledReactType[0][1] = 2;
    world.layouts.lighting.buttons[15].caption = u"hidden";
    world.layouts.lighting.buttons[98] = test::entryAt(600, 600, 50, 20, u"react");
    auto p = plan();
    // Brightness 0 is the brightest and fills the whole 140, as the comment's 7 x 140 / 7 shows.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, SkinRect{100, 200, 240, 210}));  // 7 x 140 / 7
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, SkinRect{100, 220, 160, 230}));  // 3 x 120 / 6
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, ledRect(7)));
    // Mask bits 0 and 2 press entries 7 + 0 and 7 + 2.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, ledRect(9)));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, ledRect(0)));
    // Slot 1's reaction is on, so its entry 51 + 1 = 52 is pressed, and its type 2 names entry 62.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, ledRect(52)));
    for (int e : {75, 74, 73, 72, 50}) EXPECT_TRUE(hasCopy(p, PagePicture::LedNull, ledRect(e))) << e;
    EXPECT_FALSE(hasCopy(p, PagePicture::LedNull, ledRect(71)));
    EXPECT_EQ(textIn(p, ledRect(35))->text, u"Button response");
    EXPECT_EQ(textIn(p, ledRect(62))->text, u"Comet tail");
    // In mode 3, entry 15's caption is hidden while entry 98's shows; mode 1 below reverses both.
    EXPECT_EQ(textIn(p, ledRect(15)), nullptr);
    EXPECT_NE(textIn(p, ledRect(98)), nullptr);

    world.record.ledUserColorEnable = 1;
    world.record.ledType = 1;
    p = plan();
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, ledRect(14)));
    EXPECT_FALSE(hasCopy(p, PagePicture::Down, ledRect(0)));
    EXPECT_EQ(textIn(p, ledRect(98)), nullptr);
    EXPECT_NE(textIn(p, ledRect(15)), nullptr);
    EXPECT_EQ(textIn(p, ledRect(62)), nullptr);
    world.record.ledType = 9;  // a mode only a stored file holds greys out nothing
    // Mode 9 is outside the known modes, so no entry gets the LedNull look.
    for (const PaintCopy& c : copies(plan())) EXPECT_NE(c.source, PagePicture::LedNull);
}

TEST_F(PaintPlanTest, MacroPageRecordButtonAndPlaybackMode) {
    state.currentPage = kPageMacro;
    world.uiLanguage = kLanguageChinese;
    macro.recording = true;
    macro.macroSelected = true;
    macro.playbackMode = 1;
    const SkinRect record = world.layouts.macro.button(4).rect();
    auto p = plan();
    // While recording, the record button is pressed and shows the stop caption in red; playback
    // mode 1 presses entry 7.
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, record));
    EXPECT_TRUE(hasCopy(p, PagePicture::Down, world.layouts.macro.button(7).rect()));
    EXPECT_EQ(textIn(p, record)->text, u"停止");
    EXPECT_EQ(textIn(p, record)->colour, kRecordStopRed);
    macro.recording = false;
    macro.groupProtected = true;
    p = plan();
    EXPECT_EQ(textIn(p, record)->text, u"录制");
    // Once recording stops with the group protected, the record caption returns and entry 7 is no
    // longer pressed.
    EXPECT_FALSE(hasCopy(p, PagePicture::Down, world.layouts.macro.button(7).rect()));
}

TEST(CaptionOrigin, PlacementsAndTheDrawnOnlyRule) {
    const SkinRect box{100, 50, 200, 70};
    struct Case {
        CaptionPlacement placement;
        std::pair<int, int> origin;
    };
    const Case cases[] = {
        {CaptionPlacement::Centred, {130, 55}},
        {CaptionPlacement::CentredNarrow, {115, 55}},
        {CaptionPlacement::CentredLeft3, {127, 55}},
        {CaptionPlacement::LeftPlus2, {102, 55}},
    };
    for (const Case& c : cases) {
        // The box is 100 by 20 and the text 40 by 10: Centred gives x = 100 + (100 - 40) / 2 = 130
        // and y = 50 + (20 - 10) / 2 = 55, CentredLeft3 sits 3 left of that, and LeftPlus2 is 2
        // past the left edge.
        EXPECT_EQ(captionOrigin(PaintText{u"x", box, kCaptionWhite, c.placement}, 40, 10), c.origin);
    }
    // A missing entry (empty rectangle) puts its text at negative x and y: not drawn.
    EXPECT_EQ(captionOrigin(PaintText{u"x", {}, kCaptionWhite, CaptionPlacement::Centred}, 40, 10),
              std::nullopt);
    // A box at x 0 still gets an origin, so only the empty rectangle is refused.
    EXPECT_NE(captionOrigin(PaintText{u"x", {0, 30, 10, 50}, kCaptionWhite, CaptionPlacement::Centred}, 40, 10),
              std::nullopt);
}

}  // namespace
}  // namespace gm

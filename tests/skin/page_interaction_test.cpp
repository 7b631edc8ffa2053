#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/message_sink.h"
#include "skin/page_controller.h"
#include "skin/page_fixture.h"
#include "skin/page_paint_plan.h"
#include "skin/page_tooltips.h"

// How the pages answer a user: a press on what is under the pointer even without a move
// before it, hover that follows the pointer's real position, sliders that follow a drag and
// the wheel, what the pages show of the wheel mode and the DPI levels, and tooltips.
namespace gm {
namespace {

using test::at;
using test::PageWorld;
using test::Point;
using test::RecordingActions;

// The value a slider of a page edits.
int sliderValue(const ConfigRecord& r, std::uint8_t page, int entry) {
    if (page == kPageAdvanced) {
        switch (entry) {
        case 1: return r.pointerSpeed;
        case 18: return r.wheelSpeed;
        case 31: return r.fireTime;
        default: return r.dpiStep[static_cast<std::size_t>(r.dpiLevel)];
        }
    }
    return entry == 40 ? r.ledBrightness : r.ledCycleTime;
}

class PageInteractionTest : public ::testing::Test {
protected:
    bool called(const std::string& name) const {
        return std::find(actions.calls.begin(), actions.calls.end(), name) != actions.calls.end();
    }
    // A press and a release at one point, without a move before them.
    void tap(Point p) {
        pages.press(p.x, p.y);
        pages.release(p.x, p.y);
    }
    std::vector<PaintText> texts() {
        std::vector<PaintText> out;
        for (const PaintOp& op : buildPagePaintPlan(pages.state(), pages.model(), {}).ops) {
            if (const auto* t = std::get_if<PaintText>(&op)) out.push_back(*t);
        }
        return out;
    }
    bool copiesFromDown(const SkinButton& b) {
        for (const PaintOp& op : buildPagePaintPlan(pages.state(), pages.model(), {}).ops) {
            const auto* c = std::get_if<PaintCopy>(&op);
            if (c != nullptr && c->source == PagePicture::Down && c->rect == b.rect()) return true;
        }
        return false;
    }

    PageWorld world;
    RecordingActions actions;
    PageController pages{world.model(), actions};
    RecordingMessageSink messages;
    ScopedMessageSink scopedSink{messages};
};

// After a popup closed (or the window came back) the pointer may rest on an entry that no
// move has reported: the press and the release still act on it.
TEST_F(PageInteractionTest, PressAndReleaseActOnTheEntryUnderThemWithoutAMove) {
    struct Case {
        std::uint8_t page;
        const SkinLayout* layout;
        int entry;
        const char* call;
    };
    const Case cases[] = {
        {kPageMain, &world.layouts.main, 3, "apply"},
        {kPageMain, &world.layouts.main, 21, "assignmentMenu"},
        {kPageAdvanced, &world.layouts.main, 0, "minimise"},
        {kPageLighting, &world.layouts.lighting, 35, "lightingMenu"},
        {kPageMacro, &world.layouts.macro, 5, "macro5"},
    };
    for (const Case& c : cases) {
        actions.calls.clear();
        pages.showPage(c.page);
        pages.followPointer(std::nullopt);  // the pointer was last seen outside (a popup over it)
        tap(at(*c.layout, c.entry));
        EXPECT_TRUE(called(c.call)) << c.call;
        EXPECT_FALSE(called("drag")) << c.call << ": a press on an entry never moves the window";
    }
    // A hover left on another entry by the last move does not take the press.
    pages.showPage(kPageMain);
    actions.calls.clear();
    const Point import = at(world.layouts.main, 14);
    pages.mouseMove(import.x, import.y);
    tap(at(world.layouts.main, 3));
    EXPECT_TRUE(called("apply"));
    EXPECT_TRUE(actions.chooser.requests().empty()) << "Import did not run";
}

TEST_F(PageInteractionTest, HoverFollowsThePointersRealPosition) {
    const Point apply = at(world.layouts.main, 3);
    pages.followPointer(std::pair(apply.x, apply.y));
    EXPECT_EQ(pages.state().hoverMain, 3);
    EXPECT_EQ(actions.redraws.size(), 1u) << "a change of hover redraws";
    pages.followPointer(std::pair(apply.x + 1, apply.y));
    EXPECT_EQ(actions.redraws.size(), 1u);
    pages.followPointer(std::nullopt);  // over a popup or another window
    EXPECT_EQ(pages.state().hoverMain, kNoEntry);
    EXPECT_FALSE(pages.state().buttonHeld);
    EXPECT_TRUE(actions.calls.empty()) << "following the pointer presses nothing";
}

TEST_F(PageInteractionTest, SlidersFollowADragAndHoldAtTheirEnds) {
    world.record.ledType = 3;  // brightness and speed both adjustable
    struct Case {
        std::uint8_t page;
        int entry;
        int pressX;
        int dragX;
        int afterPress;
        int afterDrag;
    };
    auto value = [this](std::uint8_t page, int entry) { return sliderValue(world.record, page, entry); };
    const Case cases[] = {
        {kPageAdvanced, 1, 130, 250, 2, 6},      // 300 wide from x = 100
        {kPageAdvanced, 1, 130, 900, 2, 10},     // past the right end: the highest value
        {kPageAdvanced, 18, 250, -50, 6, 1},     // past the left end: the lowest
        {kPageAdvanced, 31, 130, 250, 30, 150},
        {kPageAdvanced, 31, 130, 700, 30, 300},
        {kPageLighting, 40, 110, 170, 6, 3},     // 140 wide: brighter to the right
        {kPageLighting, 40, 110, 600, 6, 0},
        {kPageLighting, 41, 110, 160, 0, 3},     // 120 wide
        {kPageLighting, 41, 110, 10, 0, 0},
    };
    for (const Case& c : cases) {
        pages.showPage(c.page);
        const SkinLayout& layout = c.page == kPageAdvanced ? world.layouts.advanced : world.layouts.lighting;
        const int y = at(layout, c.entry).y;
        pages.mouseMove(c.pressX, y);
        pages.press(c.pressX, y);
        EXPECT_EQ(value(c.page, c.entry), c.afterPress) << c.entry;
        pages.mouseMove(c.dragX, y + 40);  // off the slider, the button still held
        EXPECT_EQ(value(c.page, c.entry), c.afterDrag) << c.entry << " drag to " << c.dragX;
        pages.release(c.dragX, y + 40);
        pages.mouseMove(c.pressX, y);
        EXPECT_EQ(value(c.page, c.entry), c.afterDrag) << c.entry << ": a move after the release drags nothing";
    }
}

TEST_F(PageInteractionTest, TheWheelOverASliderMovesItOneStepANotch) {
    world.record.ledType = 3;
    world.record.fireTime = 150;
    world.record.ledBrightness = 3;
    world.record.ledCycleTime = 2;
    world.record.dpiStep[0] = 16;
    struct Case {
        std::uint8_t page;
        int entry;
        int notches;
        int expected;
        bool handled;
    };
    auto value = [this](std::uint8_t page, int entry) { return sliderValue(world.record, page, entry); };
    const Case cases[] = {
        {kPageAdvanced, 1, 1, 6, true},
        {kPageAdvanced, 1, 10, 10, true},       // held at the top
        {kPageAdvanced, 18, -5, 1, true},       // and at the bottom
        {kPageAdvanced, 31, 1, 160, true},      // 10 ms a notch
        {kPageAdvanced, 31, -20, 0, true},
        {kPageAdvanced, kDpiSliderEntry, 1, 16, true},   // already the highest step
        {kPageAdvanced, kDpiSliderEntry, -2, 14, true},
        {kPageLighting, 40, 1, 2, true},        // away from the user: brighter (0 is brightest)
        {kPageLighting, 41, 1, 3, true},
        {kPageAdvanced, 2, 1, 0, false},        // not a slider: the value display
    };
    for (const Case& c : cases) {
        pages.showPage(c.page);
        const SkinLayout& layout = c.page == kPageAdvanced ? world.layouts.advanced : world.layouts.lighting;
        const Point p = at(layout, c.entry);
        EXPECT_EQ(pages.wheel(p.x, p.y, c.notches), c.handled) << c.entry;
        if (c.handled) {
            EXPECT_EQ(value(c.page, c.entry), c.expected) << c.entry << " " << c.notches;
        }
    }
    // In a mode without an adjustable brightness the wheel leaves it alone.
    world.record.ledType = 1;
    pages.showPage(kPageLighting);
    const Point brightness = at(world.layouts.lighting, 40);
    pages.wheel(brightness.x, brightness.y, 1);
    EXPECT_EQ(world.record.ledBrightness, 2);
}

TEST_F(PageInteractionTest, TheWheelModeInUseLooksPressed) {
    for (int status : {0, 1}) {
        world.record.wheelStatus = status;
        EXPECT_TRUE(copiesFromDown(world.layouts.main.button(31 + status))) << status;
        EXPECT_FALSE(copiesFromDown(world.layouts.main.button(32 - status))) << status;
    }
    // A click on the other mode moves the pressed look with it.
    tap(at(world.layouts.main, 31));
    EXPECT_EQ(world.record.wheelStatus, 0);
    EXPECT_TRUE(copiesFromDown(world.layouts.main.button(31)));
}

TEST_F(PageInteractionTest, ADisabledDpiLevelsToggleDoesNotReadOn) {
    for (int e = 47; e <= 52; ++e) world.layouts.advanced.buttons[e].caption = u"On";
    world.record.dpiEnabled = {1, 0, 1, 0, 1, 1};
    pages.showPage(kPageAdvanced);
    auto captionOf = [this](int entry, std::int32_t language) {
        world.uiLanguage = language;
        for (const PaintText& t : texts()) {
            if (t.box == world.layouts.advanced.button(entry).rect()) return t.text;
        }
        return std::u16string(u"(none)");
    };
    EXPECT_EQ(captionOf(47, 1), u"On");
    EXPECT_EQ(captionOf(48, 1), u"Off");
    EXPECT_EQ(captionOf(50, 0), u"关闭");
    // Turning the level on gives the layout's caption back.
    tap(at(world.layouts.advanced, 48));
    EXPECT_EQ(captionOf(48, 1), u"On");
}

TEST_F(PageInteractionTest, TooltipsNameIconButtonsAndWholeCutCaptions) {
    for (int e = 0; e <= 2; ++e) world.layouts.main.buttons[e].caption.clear();
    const std::u16string longName = u"Switch to the next weapon profile";
    world.layouts.functionNames[2] = longName;
    world.record.buttonCode[0][1] = 2;  // slot 1 gets the long name
    // Text widths of 7 pixels a unit: the fixture's slot captions are 120 wide.
    const auto width = [](std::u16string_view text) { return 7 * static_cast<int>(text.size()); };
    auto tipAt = [&](const SkinLayout& layout, int entry) {
        const Point p = at(layout, entry);
        pages.followPointer(std::pair(p.x, p.y));
        const PagePaintPlan plan = buildPagePaintPlan(pages.state(), pages.model(), {});
        return pageTooltip(pages.state(), pages.model(), plan, p.x, p.y, width);
    };
    EXPECT_EQ(tipAt(world.layouts.main, 0), u"Minimize");
    EXPECT_EQ(tipAt(world.layouts.main, 1), u"Exit");
    EXPECT_EQ(tipAt(world.layouts.main, 2), u"Close to the notification area");
    EXPECT_EQ(tipAt(world.layouts.main, 21), longName) << "the caption shows 15 units of it";
    EXPECT_EQ(tipAt(world.layouts.main, 20), u"") << "a whole caption needs no tooltip";
    EXPECT_EQ(tipAt(world.layouts.main, 3), u"") << "a bar button with its caption";
    world.uiLanguage = 0;
    EXPECT_EQ(tipAt(world.layouts.main, 0), u"最小化");
    // A caption wider than its rectangle shows whole in the tooltip (a narrow layout).
    world.uiLanguage = 1;
    world.layouts.main.buttons[3].caption = u"Apply the settings";
    EXPECT_EQ(tipAt(world.layouts.main, 3), u"Apply the settings");
}

}  // namespace
}  // namespace gm

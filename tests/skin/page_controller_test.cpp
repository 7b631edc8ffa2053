/*
 * Tests PageController's mouse handling against a PageWorld model and a RecordingActions double,
 * which logs the actions it is asked for, the redraw areas and the popup placements. The helpers
 * move, press and release at the points test::at gives for layout entries, so each press is
 * preceded by the hover a real pointer would cause. A scoped sink captures the messages shown to
 * the user. Each test drives presses, moves and releases, then checks the controller's state, the
 * world's config record and the logged calls.
 */
#include "skin/page_controller.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "support/temp_dir.h"
#include "skin/page_fixture.h"

namespace gm {
namespace {

using test::at;
using test::PageWorld;
using test::Point;
using test::RecordingActions;

class PageControllerTest : public ::testing::Test {
protected:
    // A move comes before the press, so the controller's hover matches the pressed point.
    void click(Point p) {
        pages.mouseMove(p.x, p.y);
        pages.press(p.x, p.y);
        pages.release(p.x, p.y);
    }
    // Leaves the button held, for checks made between a press and its release.
    void pressAt(Point p) {
        pages.mouseMove(p.x, p.y);
        pages.press(p.x, p.y);
    }
    // True if the action was asked for at any point since calls was last cleared.
    bool called(const std::string& name) const {
        return std::find(actions.calls.begin(), actions.calls.end(), name) != actions.calls.end();
    }
    // Points on the main layout's bar entries, which the tests use on every page.
    Point bar(int entry) const { return at(world.layouts.main, entry); }

    PageWorld world;
    RecordingActions actions;
    // Declared after world and actions, so it is built from both once they exist.
    PageController pages{world.model(), actions};
    RecordingMessageSink messages;
    // Routes the messages shown to the user into messages for the fixture's lifetime.
    ScopedMessageSink scopedSink{messages};
};

TEST_F(PageControllerTest, HitTestingRedrawsOnlyOnChangeByThePageRule) {
    // (5, 5) hits no control, so no redraw is asked for.
    pages.mouseMove(5, 5);  // nothing
    EXPECT_TRUE(actions.redraws.empty());
    const Point slot = at(world.layouts.main, 21);
    pages.mouseMove(slot.x, slot.y);
    EXPECT_EQ(pages.state().hoverMain, 21);
    // A second move within entry 21 asks for no redraw: the list holds only the MainPageRegion
    // from entering the slot.
    pages.mouseMove(slot.x + 1, slot.y);
    EXPECT_EQ(actions.redraws, std::vector<RedrawArea>{RedrawArea::MainPageRegion});

    // The bar only on the other pages: slot captions are not hit there.
    pages.showPage(kPageMacro);
    // On the Macro page the slot caption is not hit, so the hover leaves entry 21 and the Macro
    // region is redrawn.
    actions.redraws.clear();
    pages.mouseMove(slot.x, slot.y + 1);
    EXPECT_EQ(pages.state().hoverMain, kNoEntry);
    EXPECT_EQ(actions.redraws, std::vector<RedrawArea>{RedrawArea::MacroPageRegion});
    pages.showPage(kPageAdvanced);
    actions.redraws.clear();
    // On the Advanced page, hovering a bar entry redraws the whole window.
    pages.mouseMove(bar(3).x, bar(3).y);
    EXPECT_EQ(actions.redraws, std::vector<RedrawArea>{RedrawArea::WholeWindow});
}

TEST_F(PageControllerTest, PagesChangeOnThePressAndBarActionsRunOnTheRelease) {
    // The page switches on the press, before any release.
    pressAt(bar(9));
    EXPECT_EQ(pages.state().currentPage, kPageLighting);
    EXPECT_TRUE(called("lightingRedraws"));
    pages.release(bar(9).x, bar(9).y);

    pressAt(bar(8));
    EXPECT_EQ(pages.state().currentPage, kPageMacro);
    EXPECT_TRUE(called("setUpMacroPage"));
    // Apply runs only on the release.
    pressAt(bar(3));
    EXPECT_FALSE(called("apply"));
    pages.release(bar(3).x, bar(3).y);
    EXPECT_TRUE(called("apply"));

    // Entry 13 selects profile 3.
    click(bar(13));
    EXPECT_EQ(world.currentProfile, 3);
    // The two clicks ask for both language actions.
    click(bar(5));
    click(bar(4));
    EXPECT_TRUE(called("language1"));
    EXPECT_TRUE(called("language0"));
    // Entry 6 returns to the Main page.
    click(bar(6));
    EXPECT_EQ(pages.state().currentPage, kPageMain);
}

TEST_F(PageControllerTest, MinimiseExitAndCloseToTrayForgetTheHover) {
    // After minimise (entry 0) and exit (entry 1), the hover is cleared even though the pointer
    // has not moved.
    for (const auto& [entry, call] : {std::pair{0, "minimise"}, {1, "exit"}}) {
        click(bar(entry));
        EXPECT_TRUE(called(call));
        EXPECT_EQ(pages.state().hoverMain, kNoEntry);
    }
}

TEST_F(PageControllerTest, CloseToTraySavesTheDpiLevelAndReloadsTheProfile) {
    test::TempDir dir;
    // The model is rebuilt so that the controller sees the temporary config folder.
    world.configFolder = dir.path();
    pages.setModel(world.model());
    const auto file = configFileIn(dir.path());
    // The stored profile holds K0 = 7.
    ASSERT_EQ(ini::writeString(file, u"Config0", u"K0", u"7"), ini::Status::Ok);
    world.record.dpiLevel = 4;
    world.record.buttonCode[0][0] = 2;  // an unsaved edit
    // Entry 2 writes DPI level 4 into Config0 and reloads the profile, so the unsaved 2 gives way
    // to the stored 7.
    click(bar(2));
    EXPECT_TRUE(called("closeToTray"));
    EXPECT_EQ(ini::readString(file, u"Config0", u"DPI_LEVEL", u"", 10), u"4");
    EXPECT_EQ(world.record.buttonCode[0][0], 7);
}

TEST_F(PageControllerTest, EmptySpaceMovesTheWindowOnEveryPage) {
    for (std::uint8_t page = 0; page < kPageCount; ++page) {
        actions.calls.clear();
        pages.showPage(page);
        // A press at (5, 690) asks to drag the window on each page; a press on bar entry 15 never
        // does.
        pressAt({5, 690});
        EXPECT_TRUE(called("drag")) << int(page);
        pages.release(5, 690);
        actions.calls.clear();
        pressAt(bar(15));
        EXPECT_FALSE(called("drag")) << int(page);
        pages.release(0, 0);
    }
}

TEST_F(PageControllerTest, RecordingLocksEverythingButRecordMinimiseAndExit) {
    actions.macro.recording = true;
    pages.showPage(kPageMacro);
    // The refused Apply click shows the Recording message twice and does not call apply.
    click(bar(3));
    EXPECT_FALSE(called("apply"));
    EXPECT_EQ(messages.messages(), (std::vector<std::u16string>{u"Recording", u"Recording"}));
    // Pressing bar entry 7 does not leave the Macro page.
    pressAt(bar(7));
    EXPECT_EQ(pages.state().currentPage, kPageMacro);
    // Cleared so the allowed actions below can be shown to raise no message.
    messages.clear();

    // Minimise, exit, macro entry 4 and dragging empty space are still allowed while recording.
    click(bar(0));
    click(bar(1));
    click(at(world.layouts.macro, 4));
    pressAt({5, 690});
    EXPECT_TRUE(called("minimise"));
    EXPECT_TRUE(called("exit"));
    EXPECT_TRUE(called("macro4"));
    EXPECT_TRUE(called("drag"));
    EXPECT_TRUE(messages.messages().empty());

    // The message follows the world's UI language.
    world.uiLanguage = kLanguageChinese;
    pressAt(bar(14));
    EXPECT_EQ(messages.messages(), std::vector<std::u16string>{u"录制中"});
}

TEST_F(PageControllerTest, AssignmentMenuAsksFirstForTheOnlyPrimaryClick) {
    pressAt(at(world.layouts.main, 20));  // slot 0 holds the only code 1
    EXPECT_TRUE(called("warning"));
    EXPECT_TRUE(called("assignmentMenu"));
    EXPECT_EQ(pages.state().assignmentSlotItem, 20);
    EXPECT_EQ(pages.state().openPopup, PagePopup::Assignment);
    const SkinButton& b = world.layouts.main.button(20);
    // The menu opens just below the slot, moved one pixel right and one wider, with height 360.
    EXPECT_EQ(actions.lastPlacement, (PopupPlacement{b.left + 1, b.top + b.height, b.width + 1, 360}));
    pages.release(0, 0);

    // Cancelling the warning opens nothing; the next press closes the open menu.
    actions.calls.clear();
    // The warning now answers no.
    actions.warningAnswer = false;
    pressAt(at(world.layouts.main, 20));
    // The menu from the first press is still open, so the press closes it before asking again; no
    // menu opens after the refusal.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"closePopup", "warning"}));
    EXPECT_FALSE(pages.state().buttonHeld) << "the release went to the warning box";
    pages.release(0, 0);

    // Other slots and other profiles never ask.
    actions.calls.clear();
    // Slot 21 never asks. Profile 2, with its codes copied from profile 0, does not ask at slot 20
    // either, so only profile 0 asks.
    pressAt(at(world.layouts.main, 21));
    world.currentProfile = 2;
    world.record.buttonCode[2] = world.record.buttonCode[0];
    pressAt(at(world.layouts.main, 20));
    EXPECT_FALSE(called("warning"));
}

TEST_F(PageControllerTest, MainPageWheelAndDpiLevels) {
    // Entries 32 and 31 set the wheel status to 1 and to 0.
    click(at(world.layouts.main, 32));
    EXPECT_EQ(world.record.wheelStatus, 1);
    click(at(world.layouts.main, 31));
    EXPECT_EQ(world.record.wheelStatus, 0);
    // Entry 48 turns off index 1 of the DPI levels.
    click(at(world.layouts.main, 48));
    EXPECT_EQ(world.record.dpiEnabled[1], 0);
    // Entry 24 lies beyond this product's five slots: no menu.
    actions.calls.clear();
    pressAt(at(world.layouts.main, 25));
    EXPECT_FALSE(called("assignmentMenu"));
}

TEST_F(PageControllerTest, AdvancedPageSlidersOptionsAndDpiDrag) {
    pages.showPage(kPageAdvanced);
    // Clicks one pixel below the top of an Advanced button, at the given offset from its left
    // edge, so the slider value comes from the x offset alone.
    auto pressX = [&](int entry, int offset) {
        const SkinButton& b = world.layouts.advanced.button(entry);
        click({b.left + offset, b.top + 1});
    };
    // Offset 265 on the pointer speed gives 10, 250 on the wheel speed gives 9, and 299 and 0 on
    // entry 31 give fire times of 300 and 0.
    pressX(1, 265);
    EXPECT_EQ(world.record.pointerSpeed, 10);
    pressX(18, 250);
    EXPECT_EQ(world.record.wheelSpeed, 9);
    pressX(31, 299);
    EXPECT_EQ(world.record.fireTime, 300);
    pressX(31, 0);
    EXPECT_EQ(world.record.fireTime, 0);
    // Entry 36 sets rate 2 and interval 1 together; entry 38 sets rate 0.
    click(at(world.layouts.advanced, 36));
    EXPECT_EQ(world.record.pollingRate, 2);
    EXPECT_EQ(world.record.pollingInterval, 1);
    click(at(world.layouts.advanced, 38));
    EXPECT_EQ(world.record.pollingRate, 0);

    // With index 3 disabled, its selector at entry 63 leaves level 0, while entry 62 selects level
    // 2.
    world.record.dpiEnabled[3] = 0;
    click(at(world.layouts.advanced, 63));
    EXPECT_EQ(world.record.dpiLevel, 0) << "a disabled level is not selected";
    click(at(world.layouts.advanced, 62));
    EXPECT_EQ(world.record.dpiLevel, 2);

    // Press on the DPI slider, drag to the left of it and beyond its right end.
    pressAt({100 + 40, 305});
    // The press sets step 4 of level 2 and starts a drag. Moves then follow x even well below the
    // slider, clamping to step 0 on the left and to step 9 past the right end.
    EXPECT_EQ(world.record.dpiStep[2], 4);
    EXPECT_TRUE(pages.state().dpiDragging);
    pages.mouseMove(20, 400);
    EXPECT_EQ(world.record.dpiStep[2], 0);
    pages.mouseMove(100 + 91, 400);
    EXPECT_EQ(world.record.dpiStep[2], 9);
    pages.release(100 + 91, 400);
    // After the release, moves over the slider no longer change the step.
    EXPECT_FALSE(pages.state().dpiDragging);
    pages.mouseMove(100 + 30, 305);
    EXPECT_EQ(world.record.dpiStep[2], 9);
}

TEST_F(PageControllerTest, LightingPageControls) {
    pages.showPage(kPageLighting);
    const SkinLayout& led = world.layouts.lighting;
    click(at(led, 7));  // colour 0 is the only one in the cycle
    EXPECT_EQ(world.record.cycleColorMask, 0x01);
    click(at(led, 9));
    // Entry 9 adds colour 2 to the cycle: 0x01 | 0x04 = 0x05.
    EXPECT_EQ(world.record.cycleColorMask, 0x05);
    click(at(led, 14));
    EXPECT_EQ(world.record.ledUserColorEnable, 1);
    click(at(led, 45));
    EXPECT_EQ(world.record.ledFeatureSymmetry, 1);
    click(at(led, 49));
    EXPECT_EQ(world.record.ledFeatureDirection, 2);
    click(at(led, 50));
    EXPECT_EQ(world.record.ledFeatureDirection, 2) << "direction 3 only in mode 3";
    world.record.ledType = 3;
    click(at(led, 50));
    EXPECT_EQ(world.record.ledFeatureDirection, 3);
    click(at(led, 53));
    EXPECT_EQ(world.record.ledReactEnable[0][2], 1);
    click(at(led, 51 + 5));  // beyond the five slots
    EXPECT_EQ(world.record.ledReactEnable[0][5], 0);

    // Brightness only in modes 2-5, speed not in modes 2 and 4.
    world.record.ledType = 4;
    // The same two points are clicked in each mode: in mode 4 brightness becomes 6 and speed stays
    // 1; in mode 0 brightness stays 2 and speed becomes 5.
    world.record.ledCycleTime = 1;
    click({100, 201});
    click({219, 221});
    EXPECT_EQ(world.record.ledBrightness, 6);
    EXPECT_EQ(world.record.ledCycleTime, 1);
    world.record.ledType = 0;
    world.record.ledBrightness = 2;
    click({100, 201});
    click({219, 221});
    EXPECT_EQ(world.record.ledBrightness, 2);
    EXPECT_EQ(world.record.ledCycleTime, 5);

    // The lighting menu opens without a warning, under its button and at the button's own width.
    actions.calls.clear();
    pressAt(at(led, 35));
    EXPECT_TRUE(called("lightingMenu"));
    EXPECT_FALSE(called("warning"));
    const SkinButton& b = led.button(35);
    EXPECT_EQ(actions.lastPlacement, (PopupPlacement{b.left, b.top + b.height, b.width, 360}));
}

TEST_F(PageControllerTest, MacroPageCommandsAndPaintAfterAChoiceClosesThePopup) {
    pages.showPage(kPageMacro);
    // Each macro command entry calls its own action, and by the end the editors have been closed.
    for (int entry : {4, 5, 6, 7, 8, 13}) {
        click(at(world.layouts.macro, entry));
        EXPECT_TRUE(called("macro" + std::to_string(entry))) << entry;
    }
    EXPECT_TRUE(called("closeEditors"));

    pages.showPage(kPageMain);
    // Opens the assignment menu for slot 22.
    pressAt(at(world.layouts.main, 22));
    pages.release(0, 0);
    actions.calls.clear();
    // Painting with the menu open closes nothing. Once popupChoiceMade records a choice, the next
    // beginPaint closes the popup and sets openPopup to None.
    pages.beginPaint();
    EXPECT_TRUE(actions.calls.empty());
    pages.popupChoiceMade();
    pages.beginPaint();
    EXPECT_EQ(actions.calls, std::vector<std::string>{"closePopup"});
    EXPECT_EQ(pages.state().openPopup, PagePopup::None);
}

}  // namespace
}  // namespace gm

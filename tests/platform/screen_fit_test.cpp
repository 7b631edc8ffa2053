#include "platform/screen_fit.h"

#include <vector>

#include <gtest/gtest.h>

namespace gm {
namespace {

constexpr ScreenRect kScreen{0, 0, 1280, 800};
// A screen to the right of another, with a panel taking its top 30 rows.
constexpr ScreenRect kSecond{1280, 30, 1024, 738};

TEST(ScreenFitTest, PopupsKeepTheirPlaceWhenTheyFitAndMoveOnlyAsFarAsNeeded) {
    struct Case {
        ScreenRect rect;
        ScreenRect area;
        ScreenRect expected;
    };
    const Case cases[] = {
        {{100, 100, 221, 360}, kScreen, {100, 100, 221, 360}},   // fits
        {{1059, 440, 221, 360}, kScreen, {1059, 440, 221, 360}},  // touches both edges exactly
        {{1221, 100, 221, 360}, kScreen, {1059, 100, 221, 360}},  // past the right edge
        {{100, 600, 221, 360}, kScreen, {100, 440, 221, 360}},    // past the bottom
        {{1221, 700, 221, 360}, kScreen, {1059, 440, 221, 360}},  // both
        {{-40, -10, 221, 360}, kScreen, {0, 0, 221, 360}},        // before the top-left corner
        {{10, 10, 1400, 900}, kScreen, {0, 0, 1400, 900}},        // larger than the screen
        {{2250, 20, 221, 360}, kSecond, {2083, 30, 221, 360}},    // second screen, under the panel
        {{1221, 100, 221, 360}, {}, {1221, 100, 221, 360}},       // no area known: untouched
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitInto(c.rect, c.area), c.expected) << c.rect.x << "," << c.rect.y;
    }
}

TEST(ScreenFitTest, NextLevelOpensOnTheOtherSideWhenTheRightHasNoRoom) {
    struct Case {
        ScreenRect anchor;
        int dy;
        ScreenRect expected;
    };
    const Case cases[] = {
        {{700, 100, 221, 400}, 30, {921, 130, 240, 300}},   // room on the right
        {{900, 100, 221, 400}, 30, {660, 130, 240, 300}},   // not on the right: left of the anchor
        {{900, 600, 221, 400}, 30, {660, 500, 240, 300}},   // and moved up from the bottom
        {{100, 100, 221, 400}, -60, {321, 40, 240, 300}},   // a negative offset stays when it fits
        {{100, 20, 221, 400}, -60, {321, 0, 240, 300}},     // but not above the screen
        {{100, 100, 1150, 400}, 0, {1040, 100, 240, 300}},  // room on neither side: inside the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeBeside(c.anchor, c.dy, 240, 300, kScreen), c.expected) << c.anchor.x << "," << c.anchor.y;
    }
}

TEST(ScreenFitTest, SubmenusKeepTheChainsDirectionAndNeverCoverItsLevels) {
    // Menus 200 wide; the screen is 1280 wide.
    struct Case {
        const char* what;
        std::vector<ScreenRect> chain;
        int y;
        int expectedX;
    };
    const Case cases[] = {
        {"second level, room on the right", {{100, 100, 200, 300}}, 120, 300},
        {"second level near the right edge flips left", {{1000, 100, 200, 300}}, 120, 800},
        {"third level follows the second to the left, not over the first",
         {{1000, 100, 200, 300}, {800, 120, 200, 100}}, 140, 600},
        {"third level going right keeps going right", {{100, 100, 200, 300}, {300, 120, 200, 100}}, 140, 500},
        {"no side free of the chain: the side with room",
         {{300, 100, 200, 300}, {100, 120, 200, 100}}, 140, 300},
        {"a chain wider than the screen: still inside it", {{0, 0, 1280, 800}}, 10, 1080},
    };
    for (const Case& c : cases) {
        const ScreenRect placed =
            placeSubmenu(c.chain.data(), static_cast<int>(c.chain.size()), c.y, 200, 80, kScreen);
        EXPECT_EQ(placed.x, c.expectedX) << c.what;
        EXPECT_EQ(placed.y, c.y) << c.what;
    }
    // The third level of the left-going chain covers neither of the levels before it.
    const std::vector<ScreenRect> chain{{1000, 100, 200, 300}, {800, 120, 200, 100}};
    const ScreenRect third = placeSubmenu(chain.data(), 2, 140, 200, 80, kScreen);
    for (const ScreenRect& level : chain) {
        EXPECT_TRUE(third.right() <= level.x || third.x >= level.right());
    }
}

TEST(ScreenFitTest, CentresInTheAreaNotAtItsCorner) {
    EXPECT_EQ(centreIn(400, 150, kScreen), (ScreenRect{440, 325, 400, 150}));
    EXPECT_EQ(centreIn(400, 150, kSecond), (ScreenRect{1592, 324, 400, 150}));
    EXPECT_EQ(centreIn(2000, 150, kScreen), (ScreenRect{0, 325, 2000, 150}));
}

TEST(ScreenFitTest, PopupsArePlacedInTheirOwnersCoordinates) {
    // The window at (400, 250) on kScreen, or somewhere a Wayland client cannot know (no
    // area: the compositor keeps the popup on the screen).
    const PopupOwner window{400, 250, kScreen};
    const PopupOwner wayland{400, 250, {}};
    struct Case {
        ScreenRect wanted;
        PopupOwner owner;
        ScreenRect expected;
    };
    const Case cases[] = {
        {{81, 101, 221, 360}, window, {81, 101, 221, 360}},      // fits: as wanted
        {{700, 201, 221, 360}, window, {659, 190, 221, 360}},    // past the right and bottom edges
        {{81, 500, 221, 360}, window, {81, 190, 221, 360}},      // past the bottom: moved up
        {{700, 500, 221, 360}, wayland, {700, 500, 221, 360}},   // the compositor's to keep on screen
        {{-500, -300, 221, 360}, window, {-400, -250, 221, 360}},  // before the screen's corner
        {{81, 201, 221, 360}, {1500, 40, kSecond}, {81, 201, 221, 360}},  // on a second screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeInOwner(c.wanted, c.owner), c.expected) << c.wanted.x << "," << c.wanted.y;
    }
}

TEST(ScreenFitTest, NextLevelsArePlacedBesideTheirOwnerLevel) {
    struct Case {
        PopupOwner owner;  // the level before, 221 x 400
        int dy;
        ScreenRect expected;
    };
    const Case cases[] = {
        {{700, 100, kScreen}, 30, {221, 30, 240, 300}},    // at the right edge
        {{900, 100, kScreen}, 30, {-240, 30, 240, 300}},   // no room on the right: left of it
        {{900, 600, kScreen}, 30, {-240, -100, 240, 300}}, // and up from the bottom
        {{900, 600, {}}, 30, {221, 30, 240, 300}},         // Wayland: always as asked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeBesideOwner(221, 400, c.dy, 240, 300, c.owner), c.expected) << c.owner.x;
    }
}

TEST(ScreenFitTest, ThirdLevelsFollowTheChainInTheOwnersCoordinates) {
    // A first level flipped left of nothing (near the right edge), its second level left of
    // it; the third level opens from the second, in the second's coordinates.
    const std::vector<ScreenRect> chain{{1060, 450, 220, 350}, {900, 557, 160, 151}};
    const PopupOwner second{900, 557, kScreen};
    const ScreenRect third = placeSubmenuInOwner(chain.data(), 2, 0, 160, 193, second);
    EXPECT_EQ(third, (ScreenRect{-160, 0, 160, 193})) << "left of the second level, not over the first";
    // Going right, room on the right: at the owner's right edge.
    const std::vector<ScreenRect> rightward{{100, 100, 220, 350}, {320, 208, 160, 151}};
    EXPECT_EQ(placeSubmenuInOwner(rightward.data(), 2, 30, 160, 193, {320, 208, kScreen}),
              (ScreenRect{160, 30, 160, 193}));
    // Moved up from the bottom, still beside its owner.
    EXPECT_EQ(placeSubmenuInOwner(rightward.data(), 2, 30, 160, 193, {320, 700, kScreen}),
              (ScreenRect{160, -93, 160, 193}));
    // Wayland: the compositor's to place, at the owner's right edge as asked.
    EXPECT_EQ(placeSubmenuInOwner(chain.data(), 2, 30, 160, 193, {900, 557, {}}),
              (ScreenRect{160, 30, 160, 193}));
}

TEST(ScreenFitTest, DropDownsOpenAboveTheirButtonWhenTheScreenHasNoRoomBelow) {
    // A button from y 371 to 406 of a window; the list is 351 high and wanted at its bottom.
    const ScreenRect wanted{641, 406, 221, 351};
    struct Case {
        const char* what;
        PopupOwner owner;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"room below: under the button", {100, 20, kScreen}, wanted},
        {"no room below: above it", {100, 95, kScreen}, {641, 20, 221, 351}},
        {"above reaches a top panel exactly", {100, 95, {0, 115, 1280, 685}}, {641, 20, 221, 351}},
        {"room on neither side: moved up only as far as needed", {100, 95, {0, 200, 1280, 600}},
         {641, 354, 221, 351}},
        {"moved left as well near the right edge", {700, 95, kScreen}, {359, 20, 221, 351}},
        {"Wayland: as wanted (the compositor flips it)", {100, 95, {}}, wanted},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeDropDown(wanted, 371, c.owner), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace gm

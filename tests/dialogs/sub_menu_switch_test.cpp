#include "dialogs/sub_menu_switch.h"

#include <gtest/gtest.h>

#include "dialogs/menu_dlg_geometry.h"

namespace gm {
namespace {

TEST(SubMenuSwitchTest, OpensAtOnceButChangesAnOpenLevelOnlyAfterThePause) {
    struct Case {
        int hovered;
        int open;
        bool shown;
        bool opensLevel;
        SubMenuAction expected;
    };
    const Case cases[] = {
        {7, kNoRow, false, true, SubMenuAction::OpenNow},   // first row with a level
        {3, kNoRow, false, false, SubMenuAction::Keep},     // a row without one
        {7, 7, true, true, SubMenuAction::Keep},            // still on the open level's row
        {8, 7, true, true, SubMenuAction::SwitchLater},     // crossing row 8 on the way to row 7's level
        {3, 7, true, false, SubMenuAction::SwitchLater},    // crossing a plain row
        {2, 1, false, true, SubMenuAction::SwitchNow},      // the open level has no rows to go to
        {kNoRow, 7, true, false, SubMenuAction::Keep},      // the pointer left for the open level
        {kNoRow, kNoRow, false, false, SubMenuAction::Keep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(subMenuActionFor(c.hovered, c.open, c.shown, c.opensLevel), c.expected)
            << c.hovered << " " << c.open;
    }
}

}  // namespace
}  // namespace gm

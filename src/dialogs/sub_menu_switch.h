#pragma once

// When the next level of a popup follows the row under the pointer. A level opens at once
// beside the first row that has one; once it is open, a change of row only takes effect
// after a short pause, so that the pointer may cross other rows on its way to the open
// level (entering it cancels the change), as desktop menus do.
namespace gm {

inline constexpr int kSubMenuSwitchDelayMs = 300;

enum class SubMenuAction {
    Keep,         // leave the open level (or the lack of one) as it is
    OpenNow,      // nothing is open: open the hovered row's level now
    SwitchNow,    // the open level shows nothing to go to: replace it now
    SwitchLater,  // after the pause: close the open level, open the hovered row's if any
};

// hoveredRow: the row under the pointer (kNoRow when none); openRow: the row whose level
// is open (kNoRow when none); openShown: whether that level is on the screen (a level
// without rows is not); opensLevel: whether the hovered row has a next level.
SubMenuAction subMenuActionFor(int hoveredRow, int openRow, bool openShown, bool opensLevel);

}  // namespace gm

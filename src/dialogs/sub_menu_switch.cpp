#include "dialogs/sub_menu_switch.h"

#include "dialogs/menu_dlg_geometry.h"

namespace gm {

SubMenuAction subMenuActionFor(int hoveredRow, int openRow, bool openShown, bool opensLevel) {
    if (hoveredRow == openRow) {
        return SubMenuAction::Keep;
    }
    if (openRow == kNoRow) {
        return opensLevel ? SubMenuAction::OpenNow : SubMenuAction::Keep;
    }
    // The pointer left the popup (on its way to the open level, or elsewhere): the open
    // level stays until the pointer rests on another row.
    if (hoveredRow == kNoRow) {
        return SubMenuAction::Keep;
    }
    return openShown ? SubMenuAction::SwitchLater : SubMenuAction::SwitchNow;
}

}  // namespace gm

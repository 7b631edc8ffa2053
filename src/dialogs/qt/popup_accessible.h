#pragma once

namespace gm {

class MenuDlgBase;

// Makes the skinned popups' rows menu items for assistive technology (once per run).
void installPopupAccessibility();
// Tells assistive technology that the keyboard moved to a row of a popup.
void notifyPopupRowFocus(MenuDlgBase* popup, int row);

}  // namespace gm

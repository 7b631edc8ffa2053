#pragma once

#include "dialogs/qt/menu_dlg_base.h"

namespace gm {

// The one-level popup list ("MainMenuDlg"): the button-function menu, the lighting-mode
// menu, the LED step menus and the weapon list, by mode. Rows 1-13 can be hovered, in
// the weapon list every weapon.
class CMenuDlg final : public MenuDlgBase {
    Q_OBJECT
public:
    // recoilCount: the weapon list's rows.
    CMenuDlg(const MenuDlgSkin& skin, MenuDlgMode mode, int recoilCount, MenuDlgRows rows,
             QWidget* owner);
    MenuDlgMode mode() const { return m_mode; }

private:
    MenuDlgMode m_mode;
};

}  // namespace gm

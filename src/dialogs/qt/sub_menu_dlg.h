#pragma once

#include "dialogs/qt/menu_dlg_base.h"

namespace gm {

// The second level of the button-function menu ("SubMenuDlg"), beside rows 7-13.
class CSubMenuDlg final : public MenuDlgBase {
    Q_OBJECT
public:
    CSubMenuDlg(const MenuDlgSkin& skin, int parentRow, bool listsGroups, int rows,
                MenuDlgRows behaviour, QWidget* owner);
    int parentRow() const { return m_parentRow; }

private:
    int m_parentRow;
};

}  // namespace gm

#pragma once

#include "dialogs/qt/menu_dlg_base.h"

namespace gm {

// The third level of the button-function menu: the macros of one group.
class MacSelMenuDlg final : public MenuDlgBase {
    Q_OBJECT
public:
    MacSelMenuDlg(const MenuDlgSkin& skin, int groupRow, int rows, MenuDlgRows behaviour,
                  QWidget* owner);
    int groupRow() const { return m_groupRow; }

private:
    int m_groupRow;
};

}  // namespace gm

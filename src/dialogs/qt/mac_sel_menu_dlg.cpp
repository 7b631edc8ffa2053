/*
 * Builds the third-level macro list on MenuDlgBase and keeps the group row it was opened for.
 */
#include "dialogs/qt/mac_sel_menu_dlg.h"

namespace gm {

// rows is passed twice, as the visible row count and as the number of rows the mouse can hover.
MacSelMenuDlg::MacSelMenuDlg(const MenuDlgSkin& skin, int groupRow, int rows, MenuDlgRows behaviour,
                             QWidget* owner)
    : MenuDlgBase(skin, macSelMenuDlgPictures(), kMacSelMenuRowDivisor, rows, true, rows,
                  std::move(behaviour), owner, QStringLiteral("MacSelMenuDlg")),
      m_groupRow(groupRow) {}

}  // namespace gm

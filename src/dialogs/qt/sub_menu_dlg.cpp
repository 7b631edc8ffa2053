/*
 * Builds the button-function submenu as a MenuDlgBase with the submenu pictures, row divisor and
 * title, and keeps its parent row.
 */
#include "dialogs/qt/sub_menu_dlg.h"

namespace gm {

CSubMenuDlg::CSubMenuDlg(const MenuDlgSkin& skin, int parentRow, bool listsGroups, int rows,
                         MenuDlgRows behaviour, QWidget* owner)
    : MenuDlgBase(skin, subMenuDlgPictures(listsGroups), kSubMenuRowDivisor, rows, true, rows,
                  std::move(behaviour), owner,
                  QString::fromUtf16(kSubMenuDlgTitle.data(), static_cast<qsizetype>(kSubMenuDlgTitle.size()))),
      m_parentRow(parentRow) {}

}  // namespace gm

#include "dialogs/qt/menu_dlg.h"

namespace gm {

namespace {

QString titleOf(std::u16string_view title) {
    return QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
}

// Every weapon can be chosen, also beyond the 13 rows the other modes answer.
int hitRowsOf(MenuDlgMode mode, int recoilCount) {
    return mode == MenuDlgMode::WeaponList ? menuDlgVisibleRows(mode, recoilCount) : kMenuDlgHitRows;
}

}  // namespace

CMenuDlg::CMenuDlg(const MenuDlgSkin& skin, MenuDlgMode mode, int recoilCount, MenuDlgRows rows,
                   QWidget* owner)
    : MenuDlgBase(skin, menuDlgPictures(mode), menuDlgRowDivisor(mode),
                  menuDlgVisibleRows(mode, recoilCount), false, hitRowsOf(mode, recoilCount),
                  std::move(rows), owner, titleOf(kMenuDlgTitle)),
      m_mode(mode) {}

}  // namespace gm

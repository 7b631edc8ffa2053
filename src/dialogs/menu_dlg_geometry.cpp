/*
 * Picks each popup mode's pictures, row divisor and visible-row count, and turns them into a
 * window size and row hit tests. The mask's width is the popup width, and the mask height divided
 * by the divisor is the row height.
 */
#include "dialogs/menu_dlg_geometry.h"

#include <algorithm>

namespace gm {

MenuDlgPictures menuDlgPictures(MenuDlgMode mode) {
    if (mode == MenuDlgMode::ButtonFunction) {
        return {u"menu1_mask.jpg", u"menu1_normal.jpg", u"menu1_over.jpg", u"menu1_down.jpg"};
    }
    return {u"menu_mask.jpg", u"menu_normal.jpg", u"menu_over.jpg", u"menu_down.jpg"};
}

int menuDlgRowDivisor(MenuDlgMode mode) {
    // Example: a mask 300 high gives 30-pixel rows for the lighting menu and 20-pixel rows for the
    // others.
    return mode == MenuDlgMode::LightingMode ? 10 : 15;
}

int menuDlgVisibleRows(MenuDlgMode mode, int recoilCount) {
    switch (mode) {
    case MenuDlgMode::ButtonFunction: return 13;
    case MenuDlgMode::LightingMode: return 5;
    case MenuDlgMode::LedStepMode: return 3;
    case MenuDlgMode::LedStepColour: return 4;
    // A negative recoil count gives 0 rows.
    case MenuDlgMode::WeaponList: return std::max(recoilCount, 0);
    }
    return 0;
}

MenuDlgPictures subMenuDlgPictures(bool listsGroups) {
    if (listsGroups) {
        return {u"menu_mask.jpg", u"Macro_menu_normal.jpg", u"Macro_menu_over.jpg",
                u"Macro_menu_down.jpg"};
    }
    return {u"menu_mask.jpg", u"menu_normal.jpg", u"menu_over.jpg", u"menu_down.jpg"};
}

MenuDlgPictures macSelMenuDlgPictures() {
    return {u"menu_mask.jpg", u"menu_normal.jpg", u"menu_over.jpg", {}};
}

MenuDlgGeometry::MenuDlgGeometry(int maskWidth, int maskHeight, int divisor, int rows,
                                 bool extraPixel)
    : m_width(std::max(maskWidth, 0)),
      m_rowHeight(divisor > 0 ? std::max(maskHeight, 0) / divisor : 0),
      m_rows(std::max(rows, 0)),
      m_extraPixel(extraPixel) {}

int MenuDlgGeometry::height() const {
    if (m_rows == 0) {
        // A window with no rows has height 0, even when extraPixel is set.
        return 0;
    }
    return m_rows * m_rowHeight + (m_extraPixel ? 1 : 0);
}

int MenuDlgGeometry::rowAt(int x, int y, int maxRow) const {
    if (x < 0 || x >= m_width || y < 0 || m_rowHeight <= 0) {
        return kNoRow;
    }
    // Example: rowHeight 30, y 65 gives row 3. With 5 visible rows, y 160 gives row 6, which is
    // past the limit and returns kNoRow.
    const int row = y / m_rowHeight + 1;
    return row <= std::min(maxRow, m_rows) ? row : kNoRow;
}

}  // namespace gm

#pragma once

#include <string_view>

// Size and rows of the skinned popup menus. The mask picture gives the width and, divided
// by the mode's divisor, the row height; only the visible rows are part of the window.
namespace gm {

// The modes of the one-level popup list (CMenuDlg).
enum class MenuDlgMode {
    ButtonFunction = 1,
    LightingMode = 4,
    LedStepMode = 6,
    LedStepColour = 7,
    WeaponList = 9,
};

inline constexpr int kNoRow = 255;
inline constexpr int kMenuDlgHitRows = 13;  // CMenuDlg tests rows 1-13 in every mode

inline constexpr std::u16string_view kMenuDlgTitle = u"MainMenuDlg";
inline constexpr std::u16string_view kSubMenuDlgTitle = u"SubMenuDlg";

struct MenuDlgPictures {
    std::u16string_view mask;
    std::u16string_view normal;
    std::u16string_view over;
    std::u16string_view down;  // empty: the popup has no pressed look
};

MenuDlgPictures menuDlgPictures(MenuDlgMode mode);
int menuDlgRowDivisor(MenuDlgMode mode);
// Visible rows; the weapon list has one per recoil macro.
int menuDlgVisibleRows(MenuDlgMode mode, int recoilCount);

// The submenu of the button-function menu, and the macro list of one group.
MenuDlgPictures subMenuDlgPictures(bool listsGroups);
inline constexpr int kSubMenuRowDivisor = 12;
MenuDlgPictures macSelMenuDlgPictures();
inline constexpr int kMacSelMenuRowDivisor = 15;

class MenuDlgGeometry {
public:
    MenuDlgGeometry() = default;
    // extraPixel: the submenu and the macro list are one pixel taller than their rows
    // (when they have any).
    MenuDlgGeometry(int maskWidth, int maskHeight, int divisor, int rows, bool extraPixel);

    int width() const { return m_width; }
    int rowHeight() const { return m_rowHeight; }
    int rows() const { return m_rows; }
    // Height of the window region.
    int height() const;
    // The 1-based row whose band holds the point, among the first maxRow rows and the
    // visible ones; kNoRow when none does.
    int rowAt(int x, int y, int maxRow) const;
    // Top of row i's band.
    int rowTop(int row) const { return (row - 1) * m_rowHeight; }

private:
    int m_width = 0;
    int m_rowHeight = 0;
    int m_rows = 0;
    bool m_extraPixel = false;
};

}  // namespace gm

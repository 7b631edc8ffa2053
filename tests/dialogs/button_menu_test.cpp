/*
 * Tests the pure logic behind the button-assignment menus. This covers first-level row texts and
 * choices, submenu row counts, offsets and choice codes for parent rows 7 to 13, and the per-group
 * macro lists. It also covers writing an assignment into a ConfigRecord slot, the lighting-mode
 * rows, and the geometry that maps a point to a menu row. Each test builds its own MenuWorld, so
 * names changed in one test never reach another.
 */
#include "dialogs/button_menu.h"

#include <gtest/gtest.h>

#include "dialogs/led_mode_menu.h"
#include "dialogs/menu_dlg_geometry.h"

namespace gm {
namespace {

// Holds 48 function names built as "f" plus the character '0' + index. It also holds three recoil
// names and two groups, of which only the first has macros. The UI language is 1, which the first
// test shows to be English.
struct MenuWorld {
    std::vector<std::u16string> functionNames;
    ButtonMenuNames names;
    MenuWorld() {
        for (int c = 0; c < 48; ++c) functionNames.push_back(u"f" + std::u16string(1, static_cast<char16_t>(u'0' + c)));
        names.functionNames = functionNames;
        names.recoilNames = {u"AKM", u"M416", u"SCAR"};
        names.groupNames = {u"Game", u"Work"};
        names.groupMacroNames = {{u"a", u"b"}, {}};
        names.uiLanguage = 1;
    }
};

TEST(ButtonMenu, FirstLevelRows) {
    MenuWorld w;
    EXPECT_EQ(buttonMenuRowText(1, w.names), w.functionNames[1]);
    EXPECT_EQ(buttonMenuRowText(11, w.names), w.functionNames[11]);
    EXPECT_EQ(buttonMenuRowText(12, w.names), u"PUBG");
    EXPECT_EQ(buttonMenuRowText(13, w.names), u"Convert K1 to a macro");
    w.names.uiLanguage = 0;
    EXPECT_EQ(buttonMenuRowText(12, w.names), u"绝地求生专用压枪");
    EXPECT_EQ(buttonMenuRowText(13, w.names), u"按键 1 指派为宏");
    // Row 6 is a direct choice of code 6 with flag 0, while row 7 yields no choice by itself.
    EXPECT_EQ(buttonMenuChoice(6), (ButtonAssignment{6, 0}));
    EXPECT_EQ(buttonMenuChoice(7), std::nullopt);
    EXPECT_FALSE(opensSubMenu(6));
    EXPECT_TRUE(opensSubMenu(13));
}

TEST(ButtonMenu, SubMenuCodesTextsAndPlaces) {
    MenuWorld w;
    struct Case {
        int parentRow;
        int rows;
        int offsetRows;
        int row;
        std::optional<ButtonAssignment> choice;
    };
    // Each case gives a parent row, the expected row count and row offset of its submenu, and the
    // choice expected for one 1-based row. Under parent 7, rows 3, 4 and 6 give 14, 16 and 18.
    // Parent 12 row 2 gives recoil code 51 with flag 1, and a row past the count gives none.
    const Case cases[] = {
        {7, 6, 4, 3, ButtonAssignment{14, 0}},
        {7, 6, 4, 4, ButtonAssignment{16, 0}},  // code 15 is never produced
        {7, 6, 4, 6, ButtonAssignment{18, 0}},
        {8, 10, 1, 10, ButtonAssignment{32, 0}},
        {9, 2, 7, 1, std::nullopt},  // the group rows choose in their macro list
        {10, 8, 3, 1, ButtonAssignment{33, 0}},
        {11, 3, 8, 3, ButtonAssignment{21, 0}},
        {12, 3, 9, 2, ButtonAssignment{51, 1}},
        {12, 3, 9, 4, std::nullopt},  // no fourth recoil macro
        {13, 2, 11, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(subMenuRowCount(c.parentRow, w.names), c.rows) << c.parentRow;
        EXPECT_EQ(subMenuOffsetRows(c.parentRow, w.names), c.offsetRows) << c.parentRow;
        EXPECT_EQ(subMenuChoice(c.parentRow, c.row, w.names), c.choice) << c.parentRow << "/" << c.row;
    }
    // Texts follow the same codes as choices: submenu 7 row 4 names code 16, and submenu 11 row 1
    // names function 19, so its row 3 is 21 as in the table.
    EXPECT_EQ(subMenuRowText(7, 4, w.names), w.functionNames[16]);
    EXPECT_EQ(subMenuRowText(11, 1, w.names), w.functionNames[19]);
    EXPECT_EQ(subMenuRowText(12, 2, w.names), u"M416");
    EXPECT_EQ(subMenuRowText(13, 2, w.names), u"Work");
    // A row past the two groups gives an empty string rather than failing.
    EXPECT_EQ(subMenuRowText(13, 3, w.names), u"");
}

TEST(ButtonMenu, MacroListCodesAndFlags) {
    MenuWorld w;
    // Groups are numbered from 1: group 1 has two macros, group 2 none, and a group 3 that does
    // not exist also counts zero.
    EXPECT_EQ(macroListRowCount(1, w.names), 2);
    EXPECT_EQ(macroListRowCount(2, w.names), 0);
    EXPECT_EQ(macroListRowCount(3, w.names), 0);
    EXPECT_EQ(macroListRowText(1, 2, w.names), u"b");
    // Macro 2 of group 1 under parent 9 gives code 257 with flag 0. Macro 1 under parent 13 gives
    // 256 with flag 1, so the parent row decides the flag. Group 2 has no macro 1 and gives none.
    EXPECT_EQ(macroListChoice(9, 1, 2, w.names), (ButtonAssignment{257, 0}));
    EXPECT_EQ(macroListChoice(13, 1, 1, w.names), (ButtonAssignment{256, 1}));
    EXPECT_EQ(macroListChoice(13, 2, 1, w.names), std::nullopt);
}

TEST(ButtonMenu, AssigningWritesTheSlotAndKeepsAPrimaryClick) {
    ConfigRecord record;
    record.buttonCode[0] = {1, 2, 3, 4, 5, 0, 0, 0, 0};
    // Slot 0 takes code 2, and slot 1, which held 2, now holds 1: the primary click moves down a
    // slot instead of vanishing.
    assignButton({&record, 0, 0, 5}, ButtonAssignment{2, 0});
    EXPECT_EQ(record.buttonCode[0][0], 2);
    EXPECT_EQ(record.buttonCode[0][1], 1);
    assignButton({&record, 0, 3, 5}, ButtonAssignment{256, 1});
    EXPECT_EQ(record.assignment(0, 3), (ButtonAssignment{256, 1}));
    assignButton({&record, 0, 7, 5}, ButtonAssignment{3, 0});  // no such slot
    EXPECT_EQ(record.buttonCode[0][7], 0);
}

TEST(ButtonMenu, LightingModeRows) {
    EXPECT_EQ(ledModeMenuRowText(1, 1), u"DPI breath");
    EXPECT_EQ(ledModeMenuRowText(5, 0), u"静音");
    EXPECT_EQ(ledModeMenuRowText(6, 1), u"");
    ConfigRecord record;
    // Menu row 4 sets ledType 3; row 6, which has no text, is refused and leaves ledType as it
    // was.
    EXPECT_TRUE(chooseLedMode(record, 4));
    EXPECT_EQ(record.ledType, 3);
    EXPECT_FALSE(chooseLedMode(record, 6));
    EXPECT_EQ(record.ledType, 3);
}

TEST(MenuDlgGeometry, RowsAndRegionHeight) {
    // Mode 1: a 150-pixel mask in fifteen rows, thirteen of them visible.
    const MenuDlgGeometry menu(120, 150, menuDlgRowDivisor(MenuDlgMode::ButtonFunction),
                               menuDlgVisibleRows(MenuDlgMode::ButtonFunction, 0), false);
    // Row height is mask height over the divisor, 150 / 15 = 10, and height is visible rows times
    // that, 13 x 10 = 130. Rows are 1-based, so y 0 is row 1 and y 129 row 13. A y of 130, or an x
    // outside 0..119, gives kNoRow.
    EXPECT_EQ(menu.rowHeight(), 10);
    EXPECT_EQ(menu.height(), 130);
    EXPECT_EQ(menu.rowAt(0, 0, kMenuDlgHitRows), 1);
    EXPECT_EQ(menu.rowAt(119, 129, kMenuDlgHitRows), 13);
    EXPECT_EQ(menu.rowAt(119, 130, kMenuDlgHitRows), kNoRow);
    EXPECT_EQ(menu.rowAt(120, 5, kMenuDlgHitRows), kNoRow);
    EXPECT_EQ(menu.rowAt(-1, 5, kMenuDlgHitRows), kNoRow);

    // Mode 4 shows five rows of a tenth: the rows below cannot be hovered.
    const MenuDlgGeometry modes(120, 150, menuDlgRowDivisor(MenuDlgMode::LightingMode),
                                menuDlgVisibleRows(MenuDlgMode::LightingMode, 0), false);
    // The lighting menu's 75 pixels are five rows of 15 (150 / 10), so y 80 lies below every
    // visible row.
    EXPECT_EQ(modes.height(), 75);
    EXPECT_EQ(modes.rowAt(10, 80, kMenuDlgHitRows), kNoRow);

    // A submenu without rows (no groups, no recoil macros) has no height at all.
    const MenuDlgGeometry empty(120, 120, kSubMenuRowDivisor, 0, true);
    // With zero rows the height is 0 and no point hits; two rows on a 120-pixel mask give 21.
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.rowAt(1, 0, 20), kNoRow);
    const MenuDlgGeometry groups(120, 120, kSubMenuRowDivisor, 2, true);
    EXPECT_EQ(groups.height(), 21);
    // A zero-height mask yields no row even for a point inside the width.
    EXPECT_EQ(MenuDlgGeometry(120, 0, 15, 3, true).rowAt(1, 1, 3), kNoRow);
}

}  // namespace
}  // namespace gm

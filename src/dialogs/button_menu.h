#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/button_assignment.h"
#include "config/config_record.h"
#include "skin/page_rules.h"

// The button-function menu of the main page: its first level (13 rows), the submenus
// of rows 7-13 and the macro list of a group, as data and rules. The popups only show
// these rows and report the row under the mouse.
namespace gm {

inline constexpr int kButtonMenuRows = 13;
inline constexpr int kFirstSubMenuRow = 7;
inline constexpr int kLastDirectRow = 6;

// What a choice edits: slot `slot` of `currentProfile` among the product's keyCount.
struct ButtonMenuTarget {
    ConfigRecord* record = nullptr;
    std::int32_t currentProfile = 0;
    int slot = 0;
    int keyCount = 0;
};

// What the rows show.
struct ButtonMenuNames {
    std::span<const std::u16string> functionNames;  // entry c names code c
    std::vector<std::u16string> recoilNames;        // in table order
    std::vector<std::u16string> groupNames;         // the macro groups in display order
    std::vector<std::vector<std::u16string>> groupMacroNames;  // per group
    std::int32_t uiLanguage = 0;
};

// Writes the assignment into the target slot and applies the primary-click rule.
void assignButton(const ButtonMenuTarget& target, ButtonAssignment assignment);

// First level. Rows 1-6 assign code = row; rows 7-13 open a submenu.
std::u16string buttonMenuRowText(int row, const ButtonMenuNames& names);
std::optional<ButtonAssignment> buttonMenuChoice(int row);
bool opensSubMenu(int row);

// Submenus, by the parent row r (7..13).
bool subMenuListsGroups(int parentRow);  // rows 9 and 13
int subMenuRowCount(int parentRow, const ButtonMenuNames& names);
// Where the submenu opens below the menu's top, in rows of the menu (may be negative).
int subMenuOffsetRows(int parentRow, const ButtonMenuNames& names);
std::u16string subMenuRowText(int parentRow, int row, const ButtonMenuNames& names);
// The assignment of sub-row e; nothing for the group rows (their macro list chooses) and
// for rows that do not exist.
std::optional<ButtonAssignment> subMenuChoice(int parentRow, int row, const ButtonMenuNames& names);

// Macro list of group row g (1-based) of the submenu of rows 9 and 13.
int macroListRowCount(int groupRow, const ButtonMenuNames& names);
std::u16string macroListRowText(int groupRow, int row, const ButtonMenuNames& names);
// code 256 x g + m - 1; the flag tells the row-13 kind (1) from the row-9 kind (0).
std::optional<ButtonAssignment> macroListChoice(int parentRow, int groupRow, int row,
                                                const ButtonMenuNames& names);

}  // namespace gm

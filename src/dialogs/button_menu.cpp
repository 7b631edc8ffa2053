/*
 * Maps rows of the button-function menu, its submenus and the group macro lists to display texts
 * and to ButtonAssignment values, and writes a chosen assignment into a ConfigRecord. Rows are
 * 1-based throughout. Direct rows yield code = row, and submenu rows derive their code from the
 * parent row by a fixed offset. Macro rows encode group and position as 256 × group + row − 1.
 * Each lookup checks its row against the row count first, so a row out of range gives an empty
 * text or no choice.
 */
#include "dialogs/button_menu.h"

#include <array>

namespace gm {

namespace {

// Code 15 is skipped, matching subMenuCode's row + 11 for rows 1-3 and row + 12 for rows 4-6.
constexpr std::array<std::int32_t, 6> kRow7Codes = {12, 13, 14, 16, 17, 18};

std::u16string functionName(std::int32_t code, const ButtonMenuNames& names) {
    // A negative code, or one past the names, gives an empty text instead of an out-of-range
    // access.
    if (code < 0 || static_cast<std::size_t>(code) >= names.functionNames.size()) {
        return {};
    }
    return names.functionNames[static_cast<std::size_t>(code)];
}

int groupCount(const ButtonMenuNames& names) {
    return static_cast<int>(names.groupNames.size());
}

int recoilCount(const ButtonMenuNames& names) {
    return static_cast<int>(names.recoilNames.size());
}

int slotLimit(int keyCount) {
    // Clamps the key count into 0..kSlotCount, so a slot is valid only below both.
    return keyCount < 0 ? 0 : (keyCount > kSlotCount ? kSlotCount : keyCount);
}

// The code of sub-row e of a submenu that assigns directly, or 0 when there is none.
std::int32_t subMenuCode(int parentRow, int row, const ButtonMenuNames& names) {
    // Parent rows 9 and 13 pass this check when groups exist but fall to the default, so group
    // rows assign nothing directly.
    if (row < 1 || row > subMenuRowCount(parentRow, names)) {
        return 0;
    }
    switch (parentRow) {
    // For example, row 3 gives 14 and row 4 gives 16, as in kRow7Codes.
    case 7: return row <= 3 ? row + 11 : row + 12;
    case 8: return 22 + row;
    case 10: return 32 + row;
    case 11: return 18 + row;
    case 12: return 49 + row;
    default: return 0;
    }
}

}  // namespace

void assignButton(const ButtonMenuTarget& target, ButtonAssignment assignment) {
    // A null record, or a slot outside 0..slotLimit−1, is ignored without effect.
    if (target.record == nullptr || target.slot < 0 || target.slot >= slotLimit(target.keyCount)) {
        return;
    }
    target.record->setAssignment(target.currentProfile, target.slot, assignment);
    // Runs after the write, so the rule sees the new assignment.
    applyPrimaryClickRule(*target.record, target.currentProfile, target.slot, target.keyCount);
}

std::u16string buttonMenuRowText(int row, const ButtonMenuNames& names) {
    const bool english = isEnglish(names.uiLanguage);
    // Rows 1-11 show the name of code = row, including rows 7-11 that open submenus; rows 12 and
    // 13 have fixed texts in two languages.
    if (row >= 1 && row <= 11) {
        return functionName(row, names);
    }
    if (row == 12) {
        return english ? u"PUBG" : u"绝地求生专用压枪";
    }
    if (row == 13) {
        return english ? u"Convert K1 to a macro" : u"按键 1 指派为宏";
    }
    return {};
}

std::optional<ButtonAssignment> buttonMenuChoice(int row) {
    // Rows 7-13 return nothing here; they open a submenu instead.
    if (row >= 1 && row <= kLastDirectRow) {
        return ButtonAssignment{row, 0};
    }
    return std::nullopt;
}

bool opensSubMenu(int row) {
    return row >= kFirstSubMenuRow && row <= kButtonMenuRows;
}

bool subMenuListsGroups(int parentRow) {
    return parentRow == 9 || parentRow == 13;
}

int subMenuRowCount(int parentRow, const ButtonMenuNames& names) {
    switch (parentRow) {
    case 7: return 6;
    case 8: return 10;
    case 9:
    case 13: return groupCount(names);
    case 10: return 8;
    case 11: return 3;
    case 12: return recoilCount(names);
    default: return 0;
    }
}

int subMenuOffsetRows(int parentRow, const ButtonMenuNames& names) {
    switch (parentRow) {
    case 7: return 4;
    case 8: return 1;
    case 9:
    // Group and recoil submenus shift up by their own length; for example, parent row 9 with 12
    // groups opens 3 rows above the menu's top.
    case 13: return parentRow - groupCount(names);
    case 10: return 3;
    case 11: return 8;
    case 12: return parentRow - recoilCount(names);
    default: return 0;
    }
}

std::u16string subMenuRowText(int parentRow, int row, const ButtonMenuNames& names) {
    if (row < 1 || row > subMenuRowCount(parentRow, names)) {
        return {};
    }
    const auto index = static_cast<std::size_t>(row - 1);
    switch (parentRow) {
    case 7: return functionName(kRow7Codes[index], names);
    case 8: return functionName(22 + row, names);
    case 9:
    case 13: return names.groupNames[index];
    case 10: return functionName(32 + row, names);
    case 11: return functionName(18 + row, names);
    case 12: return names.recoilNames[index];
    default: return {};
    }
}

std::optional<ButtonAssignment> subMenuChoice(int parentRow, int row, const ButtonMenuNames& names) {
    const std::int32_t code = subMenuCode(parentRow, row, names);
    if (code == 0) {
        return std::nullopt;
    }
    // Only recoil rows under parent 12 carry flag 1.
    return ButtonAssignment{code, parentRow == 12 ? 1 : 0};
}

int macroListRowCount(int groupRow, const ButtonMenuNames& names) {
    if (groupRow < 1 || groupRow > groupCount(names) ||
        static_cast<std::size_t>(groupRow) > names.groupMacroNames.size()) {
        return 0;
    }
    return static_cast<int>(names.groupMacroNames[static_cast<std::size_t>(groupRow - 1)].size());
}

std::u16string macroListRowText(int groupRow, int row, const ButtonMenuNames& names) {
    if (row < 1 || row > macroListRowCount(groupRow, names)) {
        return {};
    }
    return names.groupMacroNames[static_cast<std::size_t>(groupRow - 1)]
                                [static_cast<std::size_t>(row - 1)];
}

std::optional<ButtonAssignment> macroListChoice(int parentRow, int groupRow, int row,
                                                const ButtonMenuNames& names) {
    if (!subMenuListsGroups(parentRow) || row < 1 || row > macroListRowCount(groupRow, names)) {
        return std::nullopt;
    }
    // For example, group 2, row 1 gives code 512.
    return ButtonAssignment{256 * groupRow + row - 1, parentRow == 13 ? 1 : 0};
}

}  // namespace gm

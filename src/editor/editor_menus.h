#pragma once

#include <cstdint>
#include <optional>

#include "dialogs/kvr_menu_table.h"

// The macro page's menus: the insert menu of the event list, the key-value menu of an
// event row, the macro-group menu and the macro menu of the macro list, in both languages.
namespace gm {

inline constexpr std::int32_t kMenuInsertCn = 161;
inline constexpr std::int32_t kMenuInsertEn = 190;
inline constexpr std::int32_t kMenuMacroGroupCn = 165;
inline constexpr std::int32_t kMenuMacroGroupEn = 191;
inline constexpr std::int32_t kMenuMacroCn = 166;
inline constexpr std::int32_t kMenuMacroEn = 192;
inline constexpr std::int32_t kMenuKeyValueCn = 167;
inline constexpr std::int32_t kMenuKeyValueEn = 193;

// Insert menu commands.
inline constexpr std::int32_t ID_INSERT_BEFORE_LEFT_DOWN = 32807;
inline constexpr std::int32_t ID_INSERT_BEFORE_LEFT_UP = 32808;
inline constexpr std::int32_t ID_INSERT_BEFORE_RIGHT_DOWN = 32809;
inline constexpr std::int32_t ID_INSERT_BEFORE_RIGHT_UP = 32810;
inline constexpr std::int32_t ID_INSERT_BEFORE_MIDDLE_DOWN = 32811;
inline constexpr std::int32_t ID_INSERT_BEFORE_MIDDLE_UP = 32812;
inline constexpr std::int32_t ID_INSERT_AFTER_LEFT_DOWN = 32813;
inline constexpr std::int32_t ID_INSERT_AFTER_LEFT_UP = 32814;
inline constexpr std::int32_t ID_INSERT_AFTER_RIGHT_DOWN = 32815;
inline constexpr std::int32_t ID_INSERT_AFTER_RIGHT_UP = 32816;
inline constexpr std::int32_t ID_INSERT_AFTER_MIDDLE_DOWN_CN = 32847;
inline constexpr std::int32_t ID_INSERT_AFTER_MIDDLE_UP_CN = 32848;
inline constexpr std::int32_t ID_INSERT_AFTER_MIDDLE_DOWN_EN = 32850;
inline constexpr std::int32_t ID_INSERT_AFTER_MIDDLE_UP_EN = 32851;
inline constexpr std::int32_t ID_INSERT_XNEG_YNEG = 32791;
inline constexpr std::int32_t ID_INSERT_XNEG_YPOS = 32792;
inline constexpr std::int32_t ID_INSERT_XPOS_YNEG = 32793;
inline constexpr std::int32_t ID_INSERT_XPOS_YPOS = 32794;
inline constexpr std::int32_t ID_INSERT_SET_CPI = 32797;
inline constexpr std::int32_t ID_INSERT_RESET_CPI = 32798;
inline constexpr std::int32_t ID_INSERT_PAUSE = 32803;
inline constexpr std::int32_t ID_DELETE_OPTION = 32806;

// Macro-group menu commands.
inline constexpr std::int32_t ID_NEW_MACRO_GROUP = 32852;
inline constexpr std::int32_t ID_NEW_MACRO = 32853;
inline constexpr std::int32_t ID_DELETE_MACRO_GROUP = 32854;
inline constexpr std::int32_t ID_RESET_ALL_GROUPS = 32855;
inline constexpr std::int32_t ID_RENAME_GROUP = 32856;
inline constexpr std::int32_t ID_IMPORT_GROUP = 32857;
inline constexpr std::int32_t ID_EXPORT_GROUP = 32858;
inline constexpr std::int32_t ID_EXPORT_GROUP_PROTECTED = 32865;
// Macro menu commands.
inline constexpr std::int32_t ID_RENAME_MACRO = 32859;
inline constexpr std::int32_t ID_DELETE_MACRO = 32860;
// Key-value menu commands.
inline constexpr std::int32_t ID_MODIFY_EVENT = 32861;
inline constexpr std::int32_t ID_DELETE_EVENT = 32862;

const MenuTemplate& insertMenuTemplate(std::int32_t uiLanguage);
const MenuTemplate& keyValueMenuTemplate(std::int32_t uiLanguage);
const MenuTemplate& macroGroupMenuTemplate(std::int32_t uiLanguage);
const MenuTemplate& macroMenuTemplate(std::int32_t uiLanguage);
// The menu of a right click below the macro list's rows: the macro-group menu's commands
// that need no row (new group, reset all groups, import).
const MenuTemplate& macroListSpaceMenuTemplate(std::int32_t uiLanguage);
// Whether a macro-group menu command acts on the group row the menu was opened for.
bool commandNeedsRow(std::int32_t command);

// What an insert command inserts: kind, action and whether before the selected event.
struct InsertChoice {
    std::uint8_t kind = 0;
    std::uint8_t action = 0;
    bool before = false;
    friend bool operator==(const InsertChoice&, const InsertChoice&) = default;
};
// Nothing for numbers that are not insert commands (delete included).
std::optional<InsertChoice> insertChoiceFor(std::int32_t command);

// Whether a command belongs to the macro-group menu or the macro menu.
bool isMacroListCommand(std::int32_t command);

}  // namespace gm

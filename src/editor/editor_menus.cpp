#include "editor/editor_menus.h"

#include "config/ui_language.h"
#include "macro/macro_event.h"

namespace gm {

namespace {

MenuTemplateItem command(std::int32_t id, std::u16string text) {
    return {id, std::move(text), {}};
}

MenuTemplateItem submenu(std::u16string text, std::vector<MenuTemplateItem> children) {
    return {kSubmenuItemId, std::move(text), std::move(children)};
}

MenuTemplate chineseInsertMenu() {
    return {kMenuInsertCn,
            {submenu(u"宏编辑",
                     {submenu(u"项前插入    ",
                              {submenu(u"左键   ", {command(32807, u"向下   "), command(32808, u"向上   ")}),
                               submenu(u"右键   ", {command(32809, u"向下   "), command(32810, u"向上   ")}),
                               submenu(u"中键   ", {command(32811, u"向下   "), command(32812, u"向上   ")})}),
                      submenu(u"项后插入",
                              {submenu(u"左键   ", {command(32813, u"向下  "), command(32814, u"向上")}),
                               submenu(u"右键   ", {command(32815, u"向下   "), command(32816, u"向上")}),
                               submenu(u"中键   ", {command(32847, u"向下   "), command(32848, u"向上   ")})}),
                      submenu(u"插入弹道修正     ",
                              {command(32791, u"X负,Y负   "), command(32792, u"X负,Y正   "),
                               command(32793, u"X正,Y负   "), command(32794, u"X正,Y正   ")}),
                      submenu(u"插入CPI", {command(32797, u"设定CPI"), command(32798, u"返回CPI至执行前")}),
                      command(32803, u"插入[延迟]"),
                      command(32806, u"删除选项")})}};
}

MenuTemplate englishInsertMenu() {
    return {kMenuInsertEn,
            {submenu(u"宏编辑",
                     {submenu(u"Insert before item     ",
                              {submenu(u"Left button   ", {command(32807, u"Down    "), command(32808, u"Up   ")}),
                               submenu(u"Right button   ", {command(32809, u"Down   "), command(32810, u"Up   ")}),
                               submenu(u"Middle button   ", {command(32811, u"Down   "), command(32812, u"Up   ")})}),
                      submenu(u"Insert after item",
                              {submenu(u"Left button   ", {command(32813, u"Down   "), command(32814, u"Up   ")}),
                               submenu(u"Right button   ", {command(32815, u"Down   "), command(32816, u"Up   ")}),
                               submenu(u"Mid button   ", {command(32850, u"Down   "), command(32851, u"Up   ")})}),
                      submenu(u"Insert XY    ",
                              {command(32791, u"X-,Y-"), command(32792, u"X-,Y+"),
                               command(32793, u"X+,Y-"), command(32794, u"X+,Y+")}),
                      submenu(u"Insert CPI", {command(32797, u"Set CPI"), command(32798, u"Reset CPI")}),
                      command(32803, u"Insert [delay]"),
                      command(32806, u"Delete option")})}};
}

}  // namespace

const MenuTemplate& insertMenuTemplate(std::int32_t uiLanguage) {
    static const MenuTemplate kChinese = chineseInsertMenu();
    static const MenuTemplate kEnglish = englishInsertMenu();
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

const MenuTemplate& keyValueMenuTemplate(std::int32_t uiLanguage) {
    static const MenuTemplate kChinese{
        kMenuKeyValueCn,
        {submenu(u"Key值", {command(ID_MODIFY_EVENT, u"修改  "), command(ID_DELETE_EVENT, u"删除")})}};
    static const MenuTemplate kEnglish{
        kMenuKeyValueEn,
        {submenu(u"Key值", {command(ID_MODIFY_EVENT, u"Modify  "), command(ID_DELETE_EVENT, u"Delete")})}};
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

const MenuTemplate& macroGroupMenuTemplate(std::int32_t uiLanguage) {
    static const MenuTemplate kChinese{
        kMenuMacroGroupCn,
        {submenu(u"宏列表下拉",
                 {command(ID_NEW_MACRO_GROUP, u"新建宏组"), command(ID_NEW_MACRO, u"新建宏"),
                  command(ID_DELETE_MACRO_GROUP, u"删除宏组"),
                  command(ID_RESET_ALL_GROUPS, u"重置所有宏组   "), command(ID_RENAME_GROUP, u"重命名"),
                  command(ID_IMPORT_GROUP, u"导入宏组"), command(ID_EXPORT_GROUP, u"导出宏组"),
                  command(ID_EXPORT_GROUP_PROTECTED, u"导出宏组 加密   ")})}};
    static const MenuTemplate kEnglish{
        kMenuMacroGroupEn,
        {submenu(u"宏列表下拉",
                 {command(ID_NEW_MACRO_GROUP, u"New macro group  "), command(ID_NEW_MACRO, u"New macro  "),
                  command(ID_DELETE_MACRO_GROUP, u"Delete macro group  "),
                  command(ID_RESET_ALL_GROUPS, u"Reset all macro groups  "),
                  command(ID_RENAME_GROUP, u"Rename  "), command(ID_IMPORT_GROUP, u"Import macro group  "),
                  command(ID_EXPORT_GROUP, u"Export macro group  "),
                  command(ID_EXPORT_GROUP_PROTECTED, u"Export macro group encryption")})}};
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

const MenuTemplate& macroMenuTemplate(std::int32_t uiLanguage) {
    static const MenuTemplate kChinese{
        kMenuMacroCn, {submenu(u"宏", {command(ID_RENAME_MACRO, u"重命名  "), command(ID_DELETE_MACRO, u"删除")})}};
    static const MenuTemplate kEnglish{
        kMenuMacroEn, {submenu(u"宏", {command(ID_RENAME_MACRO, u"Rename  "), command(ID_DELETE_MACRO, u"Delete")})}};
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

std::optional<InsertChoice> insertChoiceFor(std::int32_t id) {
    switch (id) {
    case ID_INSERT_BEFORE_LEFT_DOWN: return InsertChoice{kKindLeftButton, kActionPress, true};
    case ID_INSERT_BEFORE_LEFT_UP: return InsertChoice{kKindLeftButton, kActionRelease, true};
    case ID_INSERT_BEFORE_RIGHT_DOWN: return InsertChoice{kKindRightButton, kActionPress, true};
    case ID_INSERT_BEFORE_RIGHT_UP: return InsertChoice{kKindRightButton, kActionRelease, true};
    case ID_INSERT_BEFORE_MIDDLE_DOWN: return InsertChoice{kKindMiddleButton, kActionPress, true};
    case ID_INSERT_BEFORE_MIDDLE_UP: return InsertChoice{kKindMiddleButton, kActionRelease, true};
    case ID_INSERT_AFTER_LEFT_DOWN: return InsertChoice{kKindLeftButton, kActionPress, false};
    case ID_INSERT_AFTER_LEFT_UP: return InsertChoice{kKindLeftButton, kActionRelease, false};
    case ID_INSERT_AFTER_RIGHT_DOWN: return InsertChoice{kKindRightButton, kActionPress, false};
    case ID_INSERT_AFTER_RIGHT_UP: return InsertChoice{kKindRightButton, kActionRelease, false};
    case ID_INSERT_AFTER_MIDDLE_DOWN_CN:
    case ID_INSERT_AFTER_MIDDLE_DOWN_EN: return InsertChoice{kKindMiddleButton, kActionPress, false};
    case ID_INSERT_AFTER_MIDDLE_UP_CN:
    case ID_INSERT_AFTER_MIDDLE_UP_EN: return InsertChoice{kKindMiddleButton, kActionRelease, false};
    case ID_INSERT_XNEG_YNEG: return InsertChoice{kKindMove, kActionMoveXNegYNeg, false};
    case ID_INSERT_XNEG_YPOS: return InsertChoice{kKindMove, kActionMoveXNegYPos, false};
    case ID_INSERT_XPOS_YNEG: return InsertChoice{kKindMove, kActionMoveXPosYNeg, false};
    case ID_INSERT_XPOS_YPOS: return InsertChoice{kKindMove, kActionMoveXPosYPos, false};
    case ID_INSERT_SET_CPI: return InsertChoice{kKindCpi, kActionSetCpi, false};
    case ID_INSERT_RESET_CPI: return InsertChoice{kKindCpi, kActionRestoreCpi, false};
    case ID_INSERT_PAUSE: return InsertChoice{kKindPause, 0, false};
    default: return std::nullopt;
    }
}

bool isMacroListCommand(std::int32_t id) {
    return (id >= ID_NEW_MACRO_GROUP && id <= ID_DELETE_MACRO) || id == ID_EXPORT_GROUP_PROTECTED;
}

}  // namespace gm

/*
 * Builds the macro page's popup menu templates in Chinese and English, each built once on first
 * use as a function-local static, and maps command numbers back to what they do. insertMenu
 * generates the insert menu from one table of texts per language. The macro-list space menu is
 * derived from the macro-group menu by dropping the commands for which commandNeedsRow is true.
 * insertChoiceFor turns an insert command into the kind, action and position of the event to
 * insert, and isMacroListCommand picks out the macro list's commands by number.
 */
#include "editor/editor_menus.h"

#include <array>
#include <string_view>

#include "config/ui_language.h"
#include "macro/macro_event.h"

namespace gm {

namespace {

MenuTemplateItem command(std::int32_t id, std::u16string text) {
    // A command leaf: its children list stays empty.
    return {id, std::move(text), {}};
}

MenuTemplateItem submenu(std::u16string text, std::vector<MenuTemplateItem> children) {
    // Every popup carries kSubmenuItemId instead of a command number; its children are the items
    // it opens.
    return {kSubmenuItemId, std::move(text), std::move(children)};
}

// The insert menu's texts in one language, in menu order.
struct InsertMenuTexts {
    std::int32_t resourceId;
    std::u16string_view before, after;
    std::array<std::u16string_view, 3> beforeButtons, afterButtons;  // left, right, middle
    // Down and up texts for left, right and middle in that order: entries 2b and 2b + 1 belong to
    // button b.
    std::array<std::u16string_view, 6> beforeDownUp, afterDownUp;    // per button: down, up
    // The after-middle command numbers differ between the languages, so each text table carries
    // its own pair, and insertChoiceFor accepts both pairs.
    std::int32_t afterMiddleDown, afterMiddleUp;
    std::u16string_view xy;
    std::array<std::u16string_view, 4> moves;
    std::u16string_view cpi, setCpi, resetCpi, pause, remove;
};

// One top-level popup whose children are, in order: insert before, insert after, the four XY
// moves, the CPI pair, pause and delete option.
MenuTemplate insertMenu(const InsertMenuTexts& t) {
    // ids must follow the same order as downUp. For example, b = 1 (right) takes ids[2] and ids[3]
    // with the texts downUp[2] and downUp[3].
    const auto buttons = [](const std::array<std::u16string_view, 3>& names,
                            const std::array<std::u16string_view, 6>& downUp,
                            const std::array<std::int32_t, 6>& ids) {
        std::vector<MenuTemplateItem> items;
        for (std::size_t b = 0; b < 3; ++b) {
            items.push_back(submenu(std::u16string(names[b]),
                                    {command(ids[2 * b], std::u16string(downUp[2 * b])),
                                     command(ids[2 * b + 1], std::u16string(downUp[2 * b + 1]))}));
        }
        return items;
    };
    return {t.resourceId,
            {submenu(u"宏编辑",
                     {submenu(std::u16string(t.before),
                              buttons(t.beforeButtons, t.beforeDownUp,
                                      {ID_INSERT_BEFORE_LEFT_DOWN, ID_INSERT_BEFORE_LEFT_UP,
                                       ID_INSERT_BEFORE_RIGHT_DOWN, ID_INSERT_BEFORE_RIGHT_UP,
                                       ID_INSERT_BEFORE_MIDDLE_DOWN, ID_INSERT_BEFORE_MIDDLE_UP})),
                      submenu(std::u16string(t.after),
                              buttons(t.afterButtons, t.afterDownUp,
                                      {ID_INSERT_AFTER_LEFT_DOWN, ID_INSERT_AFTER_LEFT_UP,
                                       ID_INSERT_AFTER_RIGHT_DOWN, ID_INSERT_AFTER_RIGHT_UP,
                                       t.afterMiddleDown, t.afterMiddleUp})),
                      submenu(std::u16string(t.xy),
                              {command(ID_INSERT_XNEG_YNEG, std::u16string(t.moves[0])),
                               command(ID_INSERT_XNEG_YPOS, std::u16string(t.moves[1])),
                               command(ID_INSERT_XPOS_YNEG, std::u16string(t.moves[2])),
                               command(ID_INSERT_XPOS_YPOS, std::u16string(t.moves[3]))}),
                      submenu(std::u16string(t.cpi),
                              {command(ID_INSERT_SET_CPI, std::u16string(t.setCpi)),
                               command(ID_INSERT_RESET_CPI, std::u16string(t.resetCpi))}),
                      command(ID_INSERT_PAUSE, std::u16string(t.pause)),
                      command(ID_DELETE_OPTION, std::u16string(t.remove))})}};
}

// Each array's order must match the ids insertMenu pairs it with; the texts are used exactly as
// written here.
constexpr InsertMenuTexts kChineseInsert{
    kMenuInsertCn, u"项前插入    ", u"项后插入",
    {u"左键   ", u"右键   ", u"中键   "}, {u"左键   ", u"右键   ", u"中键   "},
    {u"向下   ", u"向上   ", u"向下   ", u"向上   ", u"向下   ", u"向上   "},
    {u"向下  ", u"向上", u"向下   ", u"向上", u"向下   ", u"向上   "},
    ID_INSERT_AFTER_MIDDLE_DOWN_CN, ID_INSERT_AFTER_MIDDLE_UP_CN,
    u"插入弹道修正     ", {u"X负,Y负   ", u"X负,Y正   ", u"X正,Y负   ", u"X正,Y正   "},
    u"插入CPI", u"设定CPI", u"返回CPI至执行前", u"插入[延迟]", u"删除选项"};

// The English table has the same layout as the Chinese one, with its own after-middle command
// pair.
constexpr InsertMenuTexts kEnglishInsert{
    kMenuInsertEn, u"Insert before item     ", u"Insert after item",
    {u"Left button   ", u"Right button   ", u"Middle button   "},
    {u"Left button   ", u"Right button   ", u"Mid button   "},
    {u"Down    ", u"Up   ", u"Down   ", u"Up   ", u"Down   ", u"Up   "},
    {u"Down   ", u"Up   ", u"Down   ", u"Up   ", u"Down   ", u"Up   "},
    ID_INSERT_AFTER_MIDDLE_DOWN_EN, ID_INSERT_AFTER_MIDDLE_UP_EN,
    u"Insert XY    ", {u"X-,Y-", u"X-,Y+", u"X+,Y-", u"X+,Y+"},
    u"Insert CPI", u"Set CPI", u"Reset CPI", u"Insert [delay]", u"Delete option"};

}  // namespace

const MenuTemplate& insertMenuTemplate(std::int32_t uiLanguage) {
    // Both languages are built on the first call and kept for the program's life, so the returned
    // reference stays valid. C++ initialises such statics only once, even across threads.
    static const MenuTemplate kChinese = insertMenu(kChineseInsert);
    static const MenuTemplate kEnglish = insertMenu(kEnglishInsert);
    // Any language value for which isEnglish is false gets the Chinese menu.
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

const MenuTemplate& keyValueMenuTemplate(std::int32_t uiLanguage) {
    // Both languages keep the popup caption Key值; only the two commands' texts differ.
    static const MenuTemplate kChinese{
        kMenuKeyValueCn,
        {submenu(u"Key值", {command(ID_MODIFY_EVENT, u"修改  "), command(ID_DELETE_EVENT, u"删除")})}};
    static const MenuTemplate kEnglish{
        kMenuKeyValueEn,
        {submenu(u"Key值", {command(ID_MODIFY_EVENT, u"Modify  "), command(ID_DELETE_EVENT, u"Delete")})}};
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

namespace {

// The macro-group menu without the commands that act on a group row.
MenuTemplate withoutRowCommands(const MenuTemplate& groupMenu) {
    // Works on a copy, so the cached group menu itself keeps all its commands.
    MenuTemplate space = groupMenu;
    for (MenuTemplateItem& popup : space.popups) {
        // Only the direct children of each top-level popup are filtered. The items left are those
        // commandNeedsRow rejects: new group, reset all groups and import.
        std::erase_if(popup.children, [](const MenuTemplateItem& item) { return commandNeedsRow(item.id); });
    }
    return space;
}

}  // namespace

bool commandNeedsRow(std::int32_t command) {
    // Every number other than these three counts as needing a row, including numbers that belong
    // to no menu.
    return command != ID_NEW_MACRO_GROUP && command != ID_RESET_ALL_GROUPS && command != ID_IMPORT_GROUP;
}

const MenuTemplate& macroListSpaceMenuTemplate(std::int32_t uiLanguage) {
    // The first call builds both derived menus, and it also builds the group menu's statics if
    // they are not built yet.
    static const MenuTemplate kChinese = withoutRowCommands(macroGroupMenuTemplate(0));
    static const MenuTemplate kEnglish = withoutRowCommands(macroGroupMenuTemplate(1));
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

const MenuTemplate& macroGroupMenuTemplate(std::int32_t uiLanguage) {
    // The command order here is the menu order. The space menu keeps the same relative order after
    // filtering.
    static const MenuTemplate kChinese{
        kMenuMacroGroupCn,
        {submenu(u"宏列表下拉",
                 {command(ID_NEW_MACRO_GROUP, u"新建宏组"), command(ID_NEW_MACRO, u"新建宏"),
                  command(ID_DELETE_MACRO_GROUP, u"删除宏组"),
                  command(ID_RESET_ALL_GROUPS, u"重置所有宏组   "), command(ID_RENAME_GROUP, u"重命名"),
                  command(ID_IMPORT_GROUP, u"导入宏组"), command(ID_EXPORT_GROUP, u"导出宏组"),
                  command(ID_EXPORT_GROUP_PROTECTED, u"导出宏组 加密   ")})}};
    // The popup caption stays Chinese in the English menu as well; only the commands are
    // translated.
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
    // The macro menu holds just rename and delete under a single popup.
    static const MenuTemplate kChinese{
        kMenuMacroCn, {submenu(u"宏", {command(ID_RENAME_MACRO, u"重命名  "), command(ID_DELETE_MACRO, u"删除")})}};
    static const MenuTemplate kEnglish{
        kMenuMacroEn, {submenu(u"宏", {command(ID_RENAME_MACRO, u"Rename  "), command(ID_DELETE_MACRO, u"Delete")})}};
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

std::optional<InsertChoice> insertChoiceFor(std::int32_t id) {
    // Only the six before commands set before to true. All after, move, CPI and pause commands
    // insert after the selected event.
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
    // Each language's menu uses its own after-middle pair, and both pairs map to the same choice.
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
    // Pause has no action of its own, so its action is 0.
    case ID_INSERT_PAUSE: return InsertChoice{kKindPause, 0, false};
    // ID_DELETE_OPTION and every other number give nothing.
    default: return std::nullopt;
    }
}

bool isMacroListCommand(std::int32_t id) {
    // Relies on the numbering. The range 32852 to 32860 covers every group and macro command. The
    // protected export, numbered 32865, is outside it and is added separately. The key-value
    // commands 32861 and 32862 fall outside both tests.
    return (id >= ID_NEW_MACRO_GROUP && id <= ID_DELETE_MACRO) || id == ID_EXPORT_GROUP_PROTECTED;
}

}  // namespace gm

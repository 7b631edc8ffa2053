/*
 * Builds the notification menu: a fixed English or Chinese template picked by interface language,
 * and a copy of it with a login-start entry whose text is ticked while autostart is on.
 */
#include "app/qt/tray_menus.h"

#include "config/ui_language.h"

namespace gm {

const MenuTemplate& trayMenuTemplate(std::int32_t uiLanguage) {
    static const MenuTemplate kEnglish{
        kMenuTrayEn,
        {{kSubmenuItemId, u"Menu_Tray",
          {{ID_SHOW_WINDOW_EN, u"Show Window", {}}, {ID_EXIT_DRIVER_EN, u"Exit Driver", {}}}}}};
    static const MenuTemplate kChinese{
        kMenuTrayCn,
        {{kSubmenuItemId, u"托盘菜单",
          {{ID_SHOW_WINDOW_CN, u"显示窗口   ", {}}, {ID_EXIT_DRIVER_CN, u"关闭驱动", {}}}}}};
    return isEnglish(uiLanguage) ? kEnglish : kChinese;
}

MenuTemplate trayMenuWithAutostart(std::int32_t uiLanguage, bool autostartOn) {
    // Copied, so inserting the entry leaves the shared static template untouched.
    MenuTemplate menu = trayMenuTemplate(uiLanguage);
    const bool english = isEnglish(uiLanguage);
    std::u16string text = english ? u"Start at Login" : u"登录时启动";
    if (autostartOn) {
        text = u"\u2713 " + text;
    }
    auto& items = menu.popups.front().children;
    // The submenu holds Show then Exit, so end() - 1 is Exit and the order becomes Show, Start at
    // Login, Exit.
    const auto exitItem = items.end() - 1;
    items.insert(exitItem, {english ? ID_AUTOSTART_EN : ID_AUTOSTART_CN, text, {}});
    return menu;
}

}  // namespace gm

#pragma once

#include <cstdint>

#include "dialogs/kvr_menu_table.h"

namespace gm {

// The notification icon and its menu.
inline constexpr int WM_TRAY_NOTIFY = 1025;  // WM_USER + 1
inline constexpr int kTrayIconId = 153;
inline constexpr int WM_LBUTTONDBLCLK = 0x203;
inline constexpr int WM_RBUTTONUP = 0x205;

inline constexpr int kMenuTrayEn = 157;
inline constexpr int kMenuTrayCn = 162;
inline constexpr int ID_SHOW_WINDOW_EN = 32801;
inline constexpr int ID_EXIT_DRIVER_EN = 32800;
inline constexpr int ID_SHOW_WINDOW_CN = 32837;
inline constexpr int ID_EXIT_DRIVER_CN = 32838;

// The window's system commands.
inline constexpr int IDM_ABOUTBOX = 0x10;
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_CLOSE = 0xF060;
inline constexpr int SC_RESTORE = 0xF120;

// Menu resource 157 (English, uiLanguage 1) or 162 (Chinese, any other value).
const MenuTemplate& trayMenuTemplate(std::int32_t uiLanguage);

// The login opt-in of the notification menu, placed before the exit entry; its text is
// ticked while the autostart entry exists.
inline constexpr int ID_AUTOSTART_EN = 32802;
inline constexpr int ID_AUTOSTART_CN = 32839;
MenuTemplate trayMenuWithAutostart(std::int32_t uiLanguage, bool autostartOn);

}  // namespace gm

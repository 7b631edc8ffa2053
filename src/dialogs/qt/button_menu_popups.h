#pragma once

#include <memory>

#include <QPointer>
#include <QTimer>

#include "dialogs/button_menu.h"
#include "dialogs/qt/mac_sel_menu_dlg.h"
#include "dialogs/qt/menu_dlg.h"
#include "dialogs/qt/sub_menu_dlg.h"
#include "skin/qt/page_popups.h"
#include "skin/qt/page_view.h"

namespace gm {

class PageController;
class PageHost;

// The main window's popups: the primary-click warning, the button-function menu with its
// submenu and macro list (each level opened beside the one before while the mouse is on
// it), and the lighting-mode menu. A choice edits the record, closes the whole chain and
// lets the window repaint.
class ButtonMenuPopups final : public PagePopups {
public:
    ButtonMenuPopups(PageHost& host, PageController& controller);
    ~ButtonMenuPopups() override;

    bool confirmPrimaryClickChange() override;
    void openAssignmentMenu(QPoint inWindow, QSize size) override;
    void openLightingModeMenu(QPoint inWindow, QSize size) override;
    void close() override;
    bool isOpen() const override;

    CMenuDlg* menu() const { return m_menu; }
    CSubMenuDlg* subMenu() const { return m_subMenu; }
    MacSelMenuDlg* macroList() const { return m_macroList; }

private:
    MenuDlgSkin skin();
    ButtonMenuNames names();
    ButtonMenuTarget target();
    void menuPainted(int hoveredRow);
    void subMenuPainted(int hoveredRow);
    void closeSubMenu();
    void closeMacroList();
    void finishChoice();
    // Escape in a popup: the chain closes without a choice.
    void dismiss();
    // The window system ended a level.
    void chainLost();
    // Hover of the window follows the pointer once the chain has closed.
    void followPointer();
    void openSubMenu(int parentRow);
    void openMacroList(int groupRow);
    // Right or Enter on a row: the next level opens with the keyboard in it.
    bool openSubMenuByKey(int row);
    bool openMacroListByKey(int parentRow, int row);
    // The pause before a change of row replaces an open next level has passed.
    void switchLevels();

    PageHost& m_host;
    PageController& m_controller;
    ButtonMenuNames m_names;  // as the chain opened
    QPointer<CMenuDlg> m_menu;
    QPointer<CSubMenuDlg> m_subMenu;
    QPointer<MacSelMenuDlg> m_macroList;
    QTimer m_switchTimer;
};

// The main window's page view with these popups.
std::unique_ptr<PageView> makeMainPageView(PageHost& host);

}  // namespace gm

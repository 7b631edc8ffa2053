#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include "dialogs/qt/kvr_menu.h"
#include "dialogs/qt/menu_dlg.h"
#include "editor/macro_editor.h"
#include "editor/macro_list_commands.h"
#include "editor/qt/list_box_xi.h"

namespace gm {

class MainPageView;
class PageHost;
class Session;

// The macro page's child windows over the macro editor: the macro list (10001), the
// event list (10002), the LED detail list (10007) and the repeat field (10004), the
// insert, key-value, macro-group and macro menus and the LED step popups. The widgets
// exist from start-up on and are shown at the layout's rectangles while the macro page
// is; every decision is the editor's.
class MacroPage : public QObject {
    Q_OBJECT
public:
    MacroPage(PageHost& host, Session& session);
    ~MacroPage() override;

    // Gives the page view the macro page's functions.
    void attach(MainPageView& view);
    // The start-up steps of the macro page: 16 the list objects, 18 their image lists,
    // 24 the remembered event row, 25 the context menus.
    void runStartupStep(int step);

    MacroEditor& editor() { return m_editor; }
    // Commands of the macro page that the editor does not handle (the recoil dialog).
    void setCommandFallback(std::function<void(MacroPageCommand)> fallback);

    void setUpPage();
    void leavePage();
    bool isShown() const { return m_shown; }
    void closeListEditors();
    void run(MacroPageCommand command);
    // The menus of the interface language (again after a language switch).
    void reloadMenus();
    // After a language switch reloaded the groups: the editor follows them, and the page,
    // when shown, is set up again at the new layout's places.
    void languageSwitched();

    CListBoxXI* macroList() const { return m_macroList; }
    CListBoxXI* eventList() const { return m_eventList; }
    CListBoxXI* ledList() const { return m_ledList; }
    QLineEdit* repeatField() const { return m_repeatField; }
    CListBoxXI* list(EditorList which) const;
    CKvrMenu& insertMenu() { return m_insertMenu; }
    CKvrMenu& keyValueMenu() { return m_keyValueMenu; }
    CKvrMenu& macroGroupMenu() { return m_macroGroupMenu; }
    CKvrMenu& macroMenu() { return m_macroMenu; }
    CKvrMenu& macroListSpaceMenu() { return m_macroSpaceMenu; }
    CMenuDlg* ledPopup() const { return m_ledPopup; }
    const ListImageList& macroIcons() const { return m_macroIcons; }
    const ListImageList& eventIcons() const { return m_eventIcons; }

    // The right-button release over a list, as the window's pre-translation evaluates it.
    void rightButtonReleased(EditorList which, int row, QPoint globalPos);

protected:
    // While an LED step popup is open: Escape, wherever the keyboard focus is, closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWidgets();
    void loadImageLists();
    void sync(unsigned changes);
    void fill(CListBoxXI& list, const std::vector<ListRow>& rows);
    void select(CListBoxXI& list, int row);
    void startEdit(EditorList which, int row);
    void openLedPopup(EditorMenu menu, QPoint globalPos);
    void closeLedPopup();
    void insertMenuHidden();
    // The repeat field's edit ended: its number is taken and limited.
    void commitRepeatField();

    PageHost& m_host;
    Session& m_session;
    MacroEditor m_editor;
    MacroListCommands m_listCommands;
    std::function<void(MacroPageCommand)> m_fallback;

    QPointer<CListBoxXI> m_macroList;
    QPointer<CListBoxXI> m_eventList;
    QPointer<CListBoxXI> m_ledList;
    QPointer<QLineEdit> m_repeatField;
    ListImageList m_macroIcons;
    ListImageList m_eventIcons;
    ListImageList m_ledIcons;
    bool m_shown = false;

    CKvrMenu m_insertMenu;
    CKvrMenu m_keyValueMenu;
    CKvrMenu m_macroGroupMenu;
    CKvrMenu m_macroMenu;
    CKvrMenu m_macroSpaceMenu;
    std::optional<std::int32_t> m_menuLanguage;
    std::optional<std::int32_t> m_insertCommand;
    bool m_insertMenuOpen = false;
    QPointer<CMenuDlg> m_ledPopup;
};

}  // namespace gm

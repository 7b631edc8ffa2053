/*
 * Builds and drives the main window's popups: a button-function menu that can open a submenu
 * beside it, which can in turn open a macro list, plus a separate lighting-mode menu and a modal
 * warning. Each popup gets a MenuDlgRows set of callbacks that send its row text, choices, hover
 * repaints, Escape and loss back into this object. The three levels sit in QPointer fields, so a
 * level that deletes itself reads as null. A hovered row goes through subMenuActionFor to keep,
 * open or switch a level, either at once or by arming the single-shot switch timer, whose timeout
 * re-reads the hovered rows in switchLevels. A choice or dismissal closes the chain newest level
 * first, then tells the controller.
 */
#include "dialogs/qt/button_menu_popups.h"

#include "app/session.h"
#include "config/ui_language.h"
#include "dialogs/led_mode_menu.h"
#include "dialogs/sub_menu_switch.h"
#include "dialogs/qt/popup_accessible.h"
#include "dialogs/qt/skin_dialog_accessible.h"
#include "dialogs/qt/warning_dlg.h"
#include "platform/qt/screen_area.h"
#include "skin/main_layouts.h"
#include "skin/page_controller.h"
#include "skin/qt/main_page_view.h"

namespace gm {

namespace {

// Size given to openBeside for both the submenu and the macro list.
constexpr QSize kNextLevelSize(300, 400);

// Accepts null because a QPointer field is already null once its level has deleted itself.
void closeLevel(MenuDlgBase* level) {
    if (level != nullptr) {
        level->closeLevel();  // deletes itself (WA_DeleteOnClose)
    }
}

}  // namespace

// The view gets a factory callback and builds the popups itself, against its own host and
// controller.
std::unique_ptr<PageView> makeMainPageView(PageHost& host) {
    return std::make_unique<MainPageView>(host, [](PageHost& h, PageController& controller) {
        return std::make_unique<ButtonMenuPopups>(h, controller);
    });
}

// The timer is single-shot, and start() restarts it, so only the last of several hovers that ask
// for a delayed switch fires switchLevels after kSubMenuSwitchDelayMs.
ButtonMenuPopups::ButtonMenuPopups(PageHost& host, PageController& controller)
    : m_host(host), m_controller(controller) {
    installSkinDialogAccessibility();
    m_switchTimer.setSingleShot(true);
    m_switchTimer.setInterval(kSubMenuSwitchDelayMs);
    QObject::connect(&m_switchTimer, &QTimer::timeout, [this] { switchLevels(); });
}

// Closes any open level so that no popup outlives the callbacks that capture this object.
ButtonMenuPopups::~ButtonMenuPopups() {
    close();
}

MenuDlgSkin ButtonMenuPopups::skin() {
    return {&m_host.pictures(), m_host.skinFolder(), m_host.interfaceFont()};
}

// Copies the model's names into plain vectors. Group and macro counts are clamped, so a negative
// stored count reads nothing and an oversized one reads at most kMaxGroups or kMaxGroupMacros
// entries. A model without layouts, recoil or groups leaves those lists empty.
ButtonMenuNames ButtonMenuPopups::names() {
    const PageModel& model = m_controller.model();
    ButtonMenuNames names;
    if (model.layouts != nullptr) {
        names.functionNames = model.layouts->functionNames;
    }
    names.uiLanguage = model.language();
    if (model.recoil != nullptr) {
        for (int i = 0; i < model.recoilCount(); ++i) {
            names.recoilNames.push_back(model.recoil->names[static_cast<std::size_t>(i)]);
        }
    }
    if (model.groups != nullptr) {
        const GroupList& groups = *model.groups;
        const int count = std::clamp(groups.count, 0, kMaxGroups);
        for (int g = 0; g < count; ++g) {
            names.groupNames.push_back(groups.names[static_cast<std::size_t>(g)]);
            std::vector<std::u16string> macros;
            const int macroCount =
                std::clamp(groups.macroCounts[static_cast<std::size_t>(g)], 0, static_cast<int>(kMaxGroupMacros));
            for (int m = 0; m < macroCount; ++m) {
                macros.push_back(groups.macroNames[static_cast<std::size_t>(g)][static_cast<std::size_t>(m)]);
            }
            names.groupMacroNames.push_back(std::move(macros));
        }
    }
    return names;
}

namespace {

QString qtext(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

// Built anew for each choice, so the choice is assigned to the record, profile and slot current
// when it is made, not when the menu opened.
ButtonMenuTarget ButtonMenuPopups::target() {
    const PageModel& model = m_controller.model();
    return {model.record, model.profile(), m_controller.assignmentSlot(), model.keyCount()};
}

// Runs the warning modally and returns false only when exec() returns 2; every other result counts
// as true.
bool ButtonMenuPopups::confirmPrimaryClickChange() {
    WarningDlg warning(m_host.layouts().warning, m_host.pictures(), m_host.skinFolder(),
                       m_host.interfaceFont(), m_host.window());
    // The dialog is placed here only when the host knows the window's screen origin, a window
    // exists, and the compositor does not place popups itself. Otherwise the dialog keeps its
    // default place.
    if (const std::optional<QPoint> origin = m_host.screenOrigin();
        origin && m_host.window() != nullptr && !compositorPlacesPopups()) {
        // Centred on the window where it really is, inside the screen. (On Wayland the
        // compositor centres a dialog on the window it is transient for.)
        const QRect window(*origin, m_host.window()->size());
        const ScreenRect within = toScreenRect(availableScreenArea(window.center()));
        const ScreenRect centred = centreIn(warning.width(), warning.height(), toScreenRect(window));
        // centreIn puts the warning's box over the window, then fitInto pulls it inside the usable
        // screen area around the window's centre, so a window near a screen edge does not push the
        // warning off screen.
        warning.move(toQRect(fitInto(centred, within)).topLeft());
    }
    return warning.exec() != 2;
}

// Any earlier chain closes first, because the three fields hold only one chain. The names snapshot
// taken next is what every row callback of the menu, submenu and macro list reads later.
void ButtonMenuPopups::openAssignmentMenu(QPoint inWindow, QSize size) {
    close();
    m_names = names();
    MenuDlgRows rows;
    rows.text = [this](int row) { return buttonMenuRowText(row, m_names); };
    // Only rows that buttonMenuChoice maps to a choice assign and close the chain; other rows
    // leave the menu open.
    rows.choose = [this](int row) {
        if (const auto choice = buttonMenuChoice(row)) {
            assignButton(target(), *choice);
            finishChoice();
        }
    };
    rows.painted = [this](int row) { menuPainted(row); };
    rows.dismiss = [this] { dismiss(); };
    rows.lost = [this] { chainLost(); };
    // A false result from openSubMenuByKey tells the menu that the row has no next level.
    rows.openNext = [this](int row) { return openSubMenuByKey(row); };
    m_menu = new CMenuDlg(skin(), MenuDlgMode::ButtonFunction, 0, std::move(rows), m_host.window());
    // Assistive technology names a popup by what it chooses, not by its window title.
    const QString slot = QStringLiteral("K%1").arg(m_controller.assignmentSlot() + 1);
    // The slot in the name is 1-based, so assignment slot 0 is named K1. The text is English or
    // Chinese, following the model's language.
    m_menu->setAccessibleName(isEnglish(m_controller.model().language()) ? QStringLiteral("Functions of %1").arg(slot)
                                                                         : QStringLiteral("%1 的功能").arg(slot));
    m_menu->openDropDown(inWindow, size, m_controller.assignmentMenuAnchorTop(), m_host.screenOrigin());
}

// The language is captured by value, so the rows keep the language the menu opened with.
void ButtonMenuPopups::openLightingModeMenu(QPoint inWindow, QSize size) {
    close();
    const std::int32_t language = m_controller.model().language();
    MenuDlgRows rows;
    rows.text = [language](int row) { return ledModeMenuRowText(row, language); };
    rows.choose = [this](int row) {
        ConfigRecord* record = m_controller.model().record;
        // A choice counts only when a record exists and chooseLedMode accepts the row. The chain
        // then closes before the controller hears of it. Unlike finishChoice, popupClosed is not
        // called here.
        if (record != nullptr && chooseLedMode(*record, row)) {
            close();
            m_controller.lightingModeChosen();
            followPointer();
        }
    };
    rows.dismiss = [this] { dismiss(); };
    rows.lost = [this] { chainLost(); };
    m_menu = new CMenuDlg(skin(), MenuDlgMode::LightingMode, 0, std::move(rows), m_host.window());
    m_menu->setAccessibleName(isEnglish(language) ? QStringLiteral("Lighting mode") : QStringLiteral("灯光模式"));
    m_menu->openDropDown(inWindow, size, m_controller.lightingModeMenuAnchorTop(), m_host.screenOrigin());
}

// Called on each paint of the function menu with its hovered row, to decide the submenu beside it;
// the lighting-mode menu is ignored.
void ButtonMenuPopups::menuPainted(int hoveredRow) {
    if (m_menu == nullptr || m_menu->mode() != MenuDlgMode::ButtonFunction) {
        return;
    }
    // Keyboard hover uses no delay: a pending switch is cancelled, and a submenu for another row
    // closes at once. No submenu is opened here.
    if (m_menu->hoverFromKeyboard()) {
        // The keyboard opens a next level with Right; moving on closes it.
        m_switchTimer.stop();
        if (m_subMenu != nullptr && m_subMenu->parentRow() != hoveredRow) {
            closeSubMenu();
        }
        return;
    }
    const int openRow = m_subMenu != nullptr ? m_subMenu->parentRow() : kNoRow;
    const bool shown = m_subMenu != nullptr && m_subMenu->isVisible();
    // Inputs are the hovered row, the open submenu's row (kNoRow if none), whether that submenu is
    // visible, and whether the hovered row has a submenu.
    switch (subMenuActionFor(hoveredRow, openRow, shown, opensSubMenu(hoveredRow))) {
    case SubMenuAction::Keep:
        if (hoveredRow == openRow) {
            m_switchTimer.stop();  // back on the open level's row
        }
        break;
    case SubMenuAction::OpenNow:
        m_switchTimer.stop();
        openSubMenu(hoveredRow);
        break;
    case SubMenuAction::SwitchNow:
        m_switchTimer.stop();
        closeSubMenu();
        // SwitchNow can land on a row without a submenu; then only the close happens.
        if (opensSubMenu(hoveredRow)) {
            openSubMenu(hoveredRow);
        }
        break;
    case SubMenuAction::SwitchLater:
        m_switchTimer.start();
        break;
    }
}

// Does for the macro list beside the submenu what menuPainted does for the submenu. Only rows 1 to
// groupCount of a submenu that lists groups open a list: with 3 groups, row 3 opens one and row 4
// does not.
void ButtonMenuPopups::subMenuPainted(int hoveredRow) {
    if (m_subMenu == nullptr) {
        return;
    }
    // The pointer is in the submenu: a pending change of the menu's row is off.
    if (hoveredRow != kNoRow) {
        m_switchTimer.stop();
    }
    if (m_subMenu->hoverFromKeyboard()) {
        if (m_macroList != nullptr && m_macroList->groupRow() != hoveredRow) {
            closeMacroList();
        }
        return;
    }
    const int groupCount = static_cast<int>(m_names.groupNames.size());
    const bool opensList =
        subMenuListsGroups(m_subMenu->parentRow()) && hoveredRow >= 1 && hoveredRow <= groupCount;
    const int openRow = m_macroList != nullptr ? m_macroList->groupRow() : kNoRow;
    const bool shown = m_macroList != nullptr && m_macroList->isVisible();
    switch (subMenuActionFor(hoveredRow, openRow, shown, opensList)) {
    case SubMenuAction::Keep:
        break;
    case SubMenuAction::OpenNow:
        openMacroList(hoveredRow);
        break;
    case SubMenuAction::SwitchNow:
        closeMacroList();
        if (opensList) {
            openMacroList(hoveredRow);
        }
        break;
    case SubMenuAction::SwitchLater:
        // The menu level and this level share one timer; switchLevels works out which level the
        // pending change belongs to.
        m_switchTimer.start();
        break;
    }
}

// If the menu's hovered row differs from the submenu's parent row, the change is at the menu level
// and the submenu is replaced. If the pointer has left the menu (kNoRow), the current submenu
// stays.
void ButtonMenuPopups::switchLevels() {
    if (m_menu == nullptr) {
        return;
    }
    const int menuRow = m_menu->hoveredRow();
    if (m_subMenu == nullptr || menuRow != m_subMenu->parentRow()) {
        if (menuRow != kNoRow) {
            closeSubMenu();
            if (opensSubMenu(menuRow)) {
                openSubMenu(menuRow);
            }
        }
        return;
    }
    // The menu's row is the open submenu's: the change was within the submenu.
    const int subRow = m_subMenu->hoveredRow();
    const int groupCount = static_cast<int>(m_names.groupNames.size());
    // Nothing changes when the pointer is off the submenu's rows or already on the group whose
    // list is open.
    if (subRow == kNoRow || (m_macroList != nullptr && m_macroList->groupRow() == subRow)) {
        return;
    }
    closeMacroList();
    if (m_subMenu->parentRow() >= 0 && subMenuListsGroups(m_subMenu->parentRow()) && subRow >= 1 &&
        subRow <= groupCount) {
        openMacroList(subRow);
    }
}

void ButtonMenuPopups::openSubMenu(int parentRow) {
    closeSubMenu();
    const bool groups = subMenuListsGroups(parentRow);
    MenuDlgRows rows;
    rows.text = [this, parentRow](int row) { return subMenuRowText(parentRow, row, m_names); };
    rows.choose = [this, parentRow](int row) {
        if (const auto choice = subMenuChoice(parentRow, row, m_names)) {
            assignButton(target(), *choice);
            finishChoice();
        }
    };
    rows.painted = [this](int row) { subMenuPainted(row); };
    rows.dismiss = [this] { dismiss(); };
    // Reaching the submenu cancels a pending switch, so crossing other menu rows on the way to it
    // does not replace it.
    rows.entered = [this] { m_switchTimer.stop(); };
    rows.lost = [this] { chainLost(); };
    // A popup of the menu, so that the window system keeps the levels together.
    rows.openNext = [this, parentRow](int row) { return openMacroListByKey(parentRow, row); };
    // When the submenu closes its own level, the keyboard goes back to the menu.
    rows.closeLevel = [this] {
        closeSubMenu();
        if (m_menu != nullptr) {
            m_menu->takeKeys();
        }
    };
    m_subMenu = new CSubMenuDlg(skin(), parentRow, groups, subMenuRowCount(parentRow, m_names),
                                std::move(rows), m_menu);
    m_subMenu->setAccessibleName(qtext(buttonMenuRowText(parentRow, m_names)));
    // Vertical offset beside the menu: subMenuOffsetRows rows times the menu's row height. For
    // example, 2 rows of 24 pixels open it 48 pixels down.
    const int dy = subMenuOffsetRows(parentRow, m_names) * m_menu->menuGeometry().rowHeight();
    m_subMenu->openBeside(dy, kNextLevelSize);
}

// Does nothing unless an open submenu lists groups. The list keeps the parentRow and groupRow it
// was opened with.
void ButtonMenuPopups::openMacroList(int groupRow) {
    closeMacroList();
    if (m_subMenu == nullptr || !subMenuListsGroups(m_subMenu->parentRow())) {
        return;
    }
    const int parentRow = m_subMenu->parentRow();
    MenuDlgRows rows;
    rows.text = [this, groupRow](int row) { return macroListRowText(groupRow, row, m_names); };
    rows.choose = [this, parentRow, groupRow](int row) {
        if (groupRow > static_cast<int>(m_names.groupNames.size())) {
            closeMacroList();
            return;
        }
        if (const auto choice = macroListChoice(parentRow, groupRow, row, m_names)) {
            assignButton(target(), *choice);
        }
        // Reached whether or not a choice mapped, so any click on a row in range ends the whole
        // chain.
        finishChoice();
    };
    rows.dismiss = [this] { dismiss(); };
    rows.entered = [this] { m_switchTimer.stop(); };
    rows.lost = [this] { chainLost(); };
    rows.closeLevel = [this] {
        closeMacroList();
        if (m_subMenu != nullptr) {
            m_subMenu->takeKeys();
        }
    };
    m_macroList = new MacSelMenuDlg(skin(), groupRow, macroListRowCount(groupRow, m_names),
                                    std::move(rows), m_subMenu);
    m_macroList->setAccessibleName(qtext(subMenuRowText(m_subMenu->parentRow(), groupRow, m_names)));
    // Follows the submenu's scrolling: with firstRow 2 and 20-pixel rows, group row 4 gives (4 - 1
    // - 2) * 20 = 20.
    const int dy = m_subMenu->rowScroll().rowTop(groupRow);  // where the row is shown
    m_macroList->openBeside(dy, kNextLevelSize);
}

// A submenu already open for this row is reused rather than rebuilt; either way it is sent Home so
// the keyboard starts in it.
bool ButtonMenuPopups::openSubMenuByKey(int row) {
    if (!opensSubMenu(row)) {
        return false;
    }
    if (m_subMenu == nullptr || m_subMenu->parentRow() != row) {
        openSubMenu(row);
    }
    if (m_subMenu != nullptr) {
        m_subMenu->handleKey(Qt::Key_Home);
    }
    return true;
}

// Same rule as openSubMenuByKey, one level down, limited to group rows 1 to groupCount.
bool ButtonMenuPopups::openMacroListByKey(int parentRow, int row) {
    const int groupCount = static_cast<int>(m_names.groupNames.size());
    if (!subMenuListsGroups(parentRow) || row < 1 || row > groupCount) {
        return false;
    }
    if (m_macroList == nullptr || m_macroList->groupRow() != row) {
        openMacroList(row);
    }
    if (m_macroList != nullptr) {
        m_macroList->handleKey(Qt::Key_Home);
    }
    return true;
}

// The field is cleared before the close, so anything reached during the close sees no list.
void ButtonMenuPopups::closeMacroList() {
    MacSelMenuDlg* list = m_macroList;
    m_macroList = nullptr;
    closeLevel(list);
}

// The macro list goes first, because it belongs to the submenu.
void ButtonMenuPopups::closeSubMenu() {
    closeMacroList();
    CSubMenuDlg* sub = m_subMenu;
    m_subMenu = nullptr;
    closeLevel(sub);
}

void ButtonMenuPopups::close() {
    m_switchTimer.stop();
    // The newest level first: the window system ends popups from the top of a chain.
    closeSubMenu();
    CMenuDlg* menu = m_menu;
    m_menu = nullptr;
    closeLevel(menu);
}

void ButtonMenuPopups::chainLost() {
    // A level went without a choice and without Escape (the window system ended it): the
    // rest of the chain goes too, and the window no longer counts a popup as open.
    if (m_menu == nullptr && m_subMenu == nullptr && m_macroList == nullptr) {
        return;
    }
    dismiss();
}

bool ButtonMenuPopups::isOpen() const {
    return m_menu != nullptr;
}

// Order: close the chain, then popupClosed, then popupChoiceMade, then hover follows the pointer.
void ButtonMenuPopups::finishChoice() {
    close();
    m_controller.popupClosed();
    m_controller.popupChoiceMade();
    followPointer();
}

void ButtonMenuPopups::dismiss() {
    close();
    m_controller.popupClosed();
    followPointer();
}

// Passes the pointer's page position as an (x, y) pair, or nullopt when the host reports none.
void ButtonMenuPopups::followPointer() {
    const std::optional<QPoint> at = m_host.pointerInPage();
    m_controller.followPointer(at ? std::optional(std::pair(at->x(), at->y())) : std::nullopt);
}

}  // namespace gm

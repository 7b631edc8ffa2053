#include "dialogs/qt/button_menu_popups.h"

#include "app/session.h"
#include "dialogs/led_mode_menu.h"
#include "dialogs/qt/warning_dlg.h"
#include "skin/main_layouts.h"
#include "skin/page_controller.h"
#include "skin/qt/main_page_view.h"

namespace gm {

namespace {

constexpr QSize kNextLevelSize(300, 400);

void closeWidget(QWidget* widget) {
    if (widget != nullptr) {
        widget->close();  // deletes itself (WA_DeleteOnClose)
    }
}

QPoint rightEdgeOf(const QWidget* widget, int dy) {
    return widget->mapToGlobal(QPoint(widget->width(), dy));
}

}  // namespace

std::unique_ptr<PageView> makeMainPageView(PageHost& host) {
    return std::make_unique<MainPageView>(host, [](PageHost& h, PageController& controller) {
        return std::make_unique<ButtonMenuPopups>(h, controller);
    });
}

ButtonMenuPopups::ButtonMenuPopups(PageHost& host, PageController& controller)
    : m_host(host), m_controller(controller) {}

ButtonMenuPopups::~ButtonMenuPopups() {
    close();
}

MenuDlgSkin ButtonMenuPopups::skin() {
    return {&m_host.pictures(), m_host.skinFolder(), m_host.interfaceFont()};
}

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

ButtonMenuTarget ButtonMenuPopups::target() {
    const PageModel& model = m_controller.model();
    return {model.record, model.profile(), m_controller.assignmentSlot(), model.keyCount()};
}

bool ButtonMenuPopups::confirmPrimaryClickChange() {
    WarningDlg warning(m_host.layouts().warning, m_host.pictures(), m_host.skinFolder(),
                       m_host.interfaceFont(), m_host.window());
    return warning.exec() != 2;
}

void ButtonMenuPopups::openAssignmentMenu(QPoint topLeft, QSize size) {
    close();
    m_names = names();
    MenuDlgRows rows;
    rows.text = [this](int row) { return buttonMenuRowText(row, m_names); };
    rows.choose = [this](int row) {
        if (const auto choice = buttonMenuChoice(row)) {
            assignButton(target(), *choice);
            finishChoice();
        }
    };
    rows.painted = [this](int row) { menuPainted(row); };
    m_menu = new CMenuDlg(skin(), MenuDlgMode::ButtonFunction, 0, std::move(rows), m_host.window());
    m_menu->openAt(topLeft, size);
}

void ButtonMenuPopups::openLightingModeMenu(QPoint topLeft, QSize size) {
    close();
    const std::int32_t language = m_controller.model().language();
    MenuDlgRows rows;
    rows.text = [language](int row) { return ledModeMenuRowText(row, language); };
    rows.choose = [this](int row) {
        ConfigRecord* record = m_controller.model().record;
        if (record != nullptr && chooseLedMode(*record, row)) {
            close();
            m_controller.lightingModeChosen();
        }
    };
    m_menu = new CMenuDlg(skin(), MenuDlgMode::LightingMode, 0, std::move(rows), m_host.window());
    m_menu->openAt(topLeft, size);
}

void ButtonMenuPopups::menuPainted(int hoveredRow) {
    if (m_menu == nullptr || m_menu->mode() != MenuDlgMode::ButtonFunction) {
        return;
    }
    if (!opensSubMenu(hoveredRow)) {
        closeSubMenu();
        return;
    }
    if (m_subMenu != nullptr && m_subMenu->parentRow() == hoveredRow) {
        return;
    }
    closeSubMenu();
    const int parentRow = hoveredRow;
    const bool groups = subMenuListsGroups(parentRow);
    MenuDlgRows rows;
    rows.text = [this, parentRow](int row) { return subMenuRowText(parentRow, row, m_names); };
    rows.choose = [this, parentRow](int row) {
        if (const auto choice = subMenuChoice(parentRow, row, m_names)) {
            assignButton(target(), *choice);
            finishChoice();
        }
    };
    if (groups) {
        rows.painted = [this](int row) { subMenuPainted(row); };
    }
    m_subMenu = new CSubMenuDlg(skin(), parentRow, groups, subMenuRowCount(parentRow, m_names),
                                std::move(rows), m_host.window());
    const int dy = subMenuOffsetRows(parentRow, m_names) * m_menu->menuGeometry().rowHeight();
    m_subMenu->openAt(rightEdgeOf(m_menu, dy), kNextLevelSize);
}

void ButtonMenuPopups::subMenuPainted(int hoveredRow) {
    if (m_subMenu == nullptr) {
        return;
    }
    const int groupCount = static_cast<int>(m_names.groupNames.size());
    if (hoveredRow < 1 || hoveredRow > groupCount) {
        return;
    }
    if (m_macroList != nullptr && m_macroList->groupRow() == hoveredRow) {
        return;
    }
    closeMacroList();
    const int parentRow = m_subMenu->parentRow();
    const int groupRow = hoveredRow;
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
        finishChoice();
    };
    m_macroList = new MacSelMenuDlg(skin(), groupRow, macroListRowCount(groupRow, m_names),
                                    std::move(rows), m_host.window());
    const int dy = m_subMenu->rowScroll().rowTop(groupRow);  // where the row is shown
    m_macroList->openAt(rightEdgeOf(m_subMenu, dy), kNextLevelSize);
}

void ButtonMenuPopups::closeMacroList() {
    closeWidget(m_macroList);
    m_macroList = nullptr;
}

void ButtonMenuPopups::closeSubMenu() {
    closeMacroList();
    closeWidget(m_subMenu);
    m_subMenu = nullptr;
}

void ButtonMenuPopups::close() {
    closeSubMenu();
    closeWidget(m_menu);
    m_menu = nullptr;
}

bool ButtonMenuPopups::isOpen() const {
    return m_menu != nullptr;
}

void ButtonMenuPopups::finishChoice() {
    close();
    m_controller.popupClosed();
    m_controller.popupChoiceMade();
}

}  // namespace gm

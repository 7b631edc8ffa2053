#include <QAccessible>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

#include "config/ui_language.h"
#include "dialogs/qt/button_menu_popups.h"
#include "dialogs/qt/mac_sel_menu_dlg.h"
#include "dialogs/qt/sub_menu_dlg.h"
#include "dialogs/qt/menu_dlg.h"
#include "dialogs/sub_menu_switch.h"
#include "platform/qt/screen_area.h"
#include "skin/page_test_host.h"
#include "skin/qt/main_page_view.h"

// The popups of the main page as a user meets them: inside the screen, the next level on
// the other side when the right has no room, a pause before an open submenu changes, and
// Escape closing the chain.
namespace gm {
namespace {

using test::PageTestHost;
using test::sendMouse;

QPoint centre(const SkinButton& b) {
    return {b.left + b.width / 2, b.top + b.height / 2};
}

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void hoverRow(MenuDlgBase* popup, int row) {
    sendMouse(popup, QEvent::MouseMove,
              QPoint(2, popup->menuGeometry().rowTop(row) + popup->menuGeometry().rowHeight() / 2));
    popup->repaint();
    settle();
}

void waitMs(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle();
}

template <class T>
T* only(QWidget* owner) {
    const auto found = owner->findChildren<T*>();
    return found.size() == 1 ? found.front() : nullptr;
}

bool inside(const QRect& r, const QRect& area) {
    return area.contains(r.topLeft()) && area.contains(r.bottomRight());
}

class PopupPlacementTest : public ::testing::Test {
protected:
    MainPageView& view() { return static_cast<MainPageView&>(*m_view); }
    const SkinButton& mainEntry(int e) const { return host.layouts().main.button(e); }
    CMenuDlg* openMenuOfSlot(int entry) {
        settle();
        const QPoint p = centre(mainEntry(entry));
        view().mouseMove(p, Qt::NoButton);
        view().mousePress(p, host.window()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton);
        view().mouseRelease(p, Qt::LeftButton, Qt::NoButton);
        settle();
        return only<CMenuDlg>(host.window());
    }

    PageTestHost host;
    std::unique_ptr<PageView> m_view = makeMainPageView(host);
};

TEST_F(PopupPlacementTest, MenusStayOnTheScreenAndSubmenusOpenOnTheOtherSide) {
    host.session().currentProfile() = 1;  // no warning
    // The window at (400, 250) on a 1280 x 800 screen: the right column's menus would run
    // past the right and bottom edges.
    const QRect screen(0, 0, 1280, 800);
    ScopedScreenArea area(screen);
    host.window()->move(400, 250);
    const SkinButton& slot = mainEntry(27);  // the lowest slot of the right column
    const QPoint wanted = host.window()->mapToGlobal(QPoint(slot.left + 1, slot.top + slot.height));
    CMenuDlg* menu = openMenuOfSlot(27);
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(wanted.x() + menu->width(), screen.right()) << "the case needs a menu past the edge";
    EXPECT_TRUE(inside(menu->placedRect(), screen)) << menu->placedRect().x() << "," << menu->placedRect().y();
    EXPECT_EQ(menu->pos(), menu->placedRect().topLeft());
    EXPECT_EQ(menu->placedRect().right(), screen.right()) << "moved left only as far as needed";

    hoverRow(menu, 8);  // multimedia: ten rows
    CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(inside(sub->placedRect(), screen));
    EXPECT_EQ(sub->placedRect().right() + 1, menu->placedRect().left()) << "left of the menu";

    // Where everything fits, the positions are the window's own.
    sub = nullptr;
    host.window()->move(0, 0);
    menu = openMenuOfSlot(20);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), host.window()->mapToGlobal(QPoint(mainEntry(20).left + 1,
                                                             mainEntry(20).top + mainEntry(20).height)));
    hoverRow(menu, 7);
    sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->pos(), menu->pos() + QPoint(menu->width(), 4 * menu->menuGeometry().rowHeight()));
}

TEST_F(PopupPlacementTest, AtTheScreensBottomRightTheMenuOpensAboveItsSlotAndItsLevelsGoLeft) {
    host.session().currentProfile() = 1;
    // The whole window on the screen, in its bottom-right corner: no room below the lower
    // slots of the right column, nor right of the menus.
    const QRect screen(0, 0, 1280, 800);
    ScopedScreenArea area(screen);
    host.window()->move(270, 95);
    const SkinButton& slot = mainEntry(27);
    const QRect slotOnScreen(host.window()->mapToGlobal(QPoint(slot.left, slot.top)),
                             QSize(slot.width, slot.height));
    CMenuDlg* menu = openMenuOfSlot(27);
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(slotOnScreen.bottom() + menu->height(), screen.bottom()) << "the case needs no room below";
    EXPECT_TRUE(inside(menu->placedRect(), screen));
    EXPECT_EQ(menu->placedRect().bottom() + 1, slotOnScreen.top()) << "above the slot, which stays in sight";
    EXPECT_EQ(menu->placedRect().left(), slotOnScreen.left() + 1);

    hoverRow(menu, 9);  // the macro groups
    CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->placedRect().right() + 1, menu->placedRect().left()) << "left of the menu";
    hoverRow(sub, 1);
    MacSelMenuDlg* list = only<MacSelMenuDlg>(host.window());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->placedRect().right() + 1, sub->placedRect().left()) << "on to the left, not back over the menu";
    EXPECT_FALSE(list->placedRect().intersects(menu->placedRect()));
    EXPECT_TRUE(inside(list->placedRect(), screen));
    EXPECT_EQ(list->pos(), list->placedRect().topLeft());
    view().dismissPopups();
    settle();

    // Where there is room below, the menu stays under its slot.
    host.window()->move(200, 20);
    menu = openMenuOfSlot(27);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->placedRect().top(), host.window()->mapToGlobal(QPoint(0, slot.top + slot.height)).y());
    view().dismissPopups();
    settle();
}

TEST_F(PopupPlacementTest, ScreenReadersHearWhatAPopupChoosesInTheInterfaceLanguage) {
    // Not the window titles the program finds its levels by ("MainMenuDlg", "SubMenuDlg").
    host.session().currentProfile() = 1;
    ScopedScreenArea area(QRect(0, 0, 3000, 3000));
    const auto nameOf = [](QWidget* popup) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(popup);
        return iface != nullptr ? iface->text(QAccessible::Name) : QString();
    };
    struct Case {
        std::int32_t language;
        QString menu;
        QString lighting;
    };
    const Case cases[] = {
        {kLanguageEnglish, QStringLiteral("Functions of K3"), QStringLiteral("Lighting mode")},
        {kLanguageChinese, QStringLiteral("K3 的功能"), QStringLiteral("灯光模式")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        host.session().uiLanguage() = c.language;
        host.reloadLayouts();
        view().layoutsChanged();
        CMenuDlg* menu = openMenuOfSlot(22);  // K3
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(nameOf(menu), c.menu);
        hoverRow(menu, 9);  // the macro groups
        CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(nameOf(sub), menu->rowText(9));
        hoverRow(sub, 1);
        MacSelMenuDlg* list = only<MacSelMenuDlg>(host.window());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(nameOf(list), sub->rowText(1)) << "the group it lists";
        EXPECT_FALSE(nameOf(list).isEmpty());
        view().dismissPopups();
        settle();

        view().showPage(3);
        const SkinButton& mode = host.layouts().lighting.button(35);
        const QPoint p(mode.left + mode.width / 2, mode.top + mode.height / 2);
        view().mouseMove(p, Qt::NoButton);
        view().mousePress(p, host.window()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton);
        view().mouseRelease(p, Qt::LeftButton, Qt::NoButton);
        settle();
        CMenuDlg* lighting = only<CMenuDlg>(host.window());
        ASSERT_NE(lighting, nullptr);
        EXPECT_EQ(nameOf(lighting), c.lighting);
        view().dismissPopups();
        settle();
        view().showPage(0);
    }
}

TEST_F(PopupPlacementTest, AnOpenSubmenuWaitsBeforeItChangesAndStaysWhenThePointerArrives) {
    host.session().currentProfile() = 1;
    ScopedScreenArea area(QRect(0, 0, 1280, 800));
    CMenuDlg* menu = openMenuOfSlot(20);
    ASSERT_NE(menu, nullptr);
    hoverRow(menu, 7);
    QPointer<CSubMenuDlg> sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->parentRow(), 7);

    // Crossing row 8 on the way: row 7's submenu is still there right after.
    hoverRow(menu, 8);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->parentRow(), 7);
    // Resting on row 8 switches after the pause.
    waitMs(kSubMenuSwitchDelayMs + 150);
    CSubMenuDlg* now = only<CSubMenuDlg>(host.window());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->parentRow(), 8);

    // Crossing a plain row, then arriving in the submenu: it stays.
    hoverRow(menu, 5);
    QEnterEvent enter(QPointF(2, 2), now->mapToGlobal(QPointF(2, 2)), now->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(now, &enter);
    waitMs(kSubMenuSwitchDelayMs + 150);
    now = only<CSubMenuDlg>(host.window());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->parentRow(), 8);
    // Resting on the plain row closes it.
    hoverRow(menu, 5);
    waitMs(kSubMenuSwitchDelayMs + 150);
    EXPECT_EQ(only<CSubMenuDlg>(host.window()), nullptr);
    EXPECT_NE(only<CMenuDlg>(host.window()), nullptr);
}

TEST_F(PopupPlacementTest, EscapeClosesTheWholeChain) {
    host.session().currentProfile() = 1;
    for (bool fromSubmenu : {false, true}) {
        CMenuDlg* menu = openMenuOfSlot(21);
        ASSERT_NE(menu, nullptr);
        hoverRow(menu, 7);
        CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
        ASSERT_NE(sub, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(fromSubmenu ? static_cast<QWidget*>(sub) : menu, &escape);
        settle();
        EXPECT_TRUE(host.window()->findChildren<MenuDlgBase*>().isEmpty()) << fromSubmenu;
        EXPECT_EQ(view().controller().state().openPopup, PagePopup::None);
    }
    // The window's own Escape (the popups never take the focus) does the same.
    ASSERT_NE(openMenuOfSlot(21), nullptr);
    view().dismissPopups();
    settle();
    EXPECT_TRUE(host.window()->findChildren<MenuDlgBase*>().isEmpty());
}

TEST_F(PopupPlacementTest, EveryLevelIsAPopupOfTheLevelItOpensFromPlacedInItsCoordinates) {
    // The window system (Wayland) places a popup relative to its parent only: each level
    // is a popup window of the one it opens from, at a place given in that one's
    // coordinates, whatever the window's position.
    host.session().currentProfile() = 1;
    ScopedScreenArea area(QRect(0, 0, 3000, 3000));
    host.window()->move(357, 211);
    host.window()->show();
    CMenuDlg* menu = openMenuOfSlot(21);  // K2
    ASSERT_NE(menu, nullptr);
    const SkinButton& k2 = mainEntry(21);
    EXPECT_EQ(menu->windowType(), Qt::Popup);
    EXPECT_EQ(menu->parentWidget(), host.window());
    ASSERT_NE(menu->windowHandle(), nullptr);
    EXPECT_EQ(menu->windowHandle()->transientParent(), host.window()->windowHandle());
    EXPECT_EQ(menu->placedInOwner().topLeft(), QPoint(k2.left + 1, k2.top + k2.height));
    EXPECT_EQ(menu->pos() - host.window()->mapToGlobal(QPoint(0, 0)), menu->placedInOwner().topLeft());

    hoverRow(menu, 7);
    CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowType(), Qt::Popup);
    EXPECT_EQ(sub->parentWidget(), menu);
    ASSERT_NE(sub->windowHandle(), nullptr);
    EXPECT_EQ(sub->windowHandle()->transientParent(), menu->windowHandle());
    EXPECT_EQ(sub->placedInOwner().topLeft(), QPoint(menu->width(), 4 * menu->menuGeometry().rowHeight()));
    EXPECT_EQ(sub->pos() - menu->pos(), sub->placedInOwner().topLeft());
    view().dismissPopups();
    settle();
    EXPECT_TRUE(host.window()->findChildren<MenuDlgBase*>().isEmpty());
    host.window()->hide();
}

TEST_F(PopupPlacementTest, TheNewestLevelHandsThePointerOverALowerLevelToIt) {
    // While popups are open the toolkit gives every mouse event to the newest one: the
    // menu under an open submenu still follows the pointer (and its pause), takes a click
    // on its rows, and a click outside the chain closes it.
    host.session().currentProfile() = 1;
    ScopedScreenArea area(QRect(0, 0, 3000, 3000));
    CMenuDlg* menu = openMenuOfSlot(20);
    ASSERT_NE(menu, nullptr);
    hoverRow(menu, 7);
    QPointer<CSubMenuDlg> sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    const auto overMenuRow = [&](int row) {
        const QPoint inMenu(2, menu->menuGeometry().rowTop(row) + menu->menuGeometry().rowHeight() / 2);
        return sub->mapFromGlobal(menu->mapToGlobal(inMenu));
    };
    sendMouse(sub, QEvent::MouseMove, overMenuRow(8));
    menu->repaint();
    settle();
    EXPECT_EQ(menu->hoveredRow(), 8) << "the menu follows the pointer under the submenu";
    waitMs(kSubMenuSwitchDelayMs + 150);
    ASSERT_NE(only<CSubMenuDlg>(host.window()), nullptr);
    EXPECT_EQ(only<CSubMenuDlg>(host.window())->parentRow(), 8) << "the pause still changes the level";

    // A click on a plain row of the menu, given to the submenu, chooses it.
    sub = only<CSubMenuDlg>(host.window());
    sendMouse(sub, QEvent::MouseMove, overMenuRow(2));
    sendMouse(sub, QEvent::MouseButtonPress, overMenuRow(2), Qt::LeftButton);
    sendMouse(sub, QEvent::MouseButtonRelease, overMenuRow(2), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host.window()->findChildren<MenuDlgBase*>().isEmpty());
    EXPECT_EQ(host.session().config().buttonCode[1][0], 2);

    // A press outside every level closes the chain without a choice.
    menu = openMenuOfSlot(20);
    ASSERT_NE(menu, nullptr);
    sendMouse(menu, QEvent::MouseButtonPress, QPoint(-50, -50), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host.window()->findChildren<MenuDlgBase*>().isEmpty());
    EXPECT_EQ(view().controller().state().openPopup, PagePopup::None);
}

}  // namespace
}  // namespace gm

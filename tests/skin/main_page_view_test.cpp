/*
 * Tests the skinned main page view. Painting is checked by comparing rendered pixels with the
 * skin's normal, hover and pressed pictures. The tests also cover the button menu chain, the
 * lighting redraw timer, choosing the page from the command line, and the part that handles
 * desktop settings. The fixture builds a view on a PageTestHost and feeds mouse moves, presses and
 * releases straight into it. Popup menus are then found as children of the host window, and closed
 * ones are flushed through deferred deletion before anything is counted.
 */
#include "skin/qt/main_page_view.h"

#include <functional>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include "dialogs/qt/button_menu_popups.h"
#include "platform/qt/screen_area.h"
#include "skin/page_paint_plan.h"
#include "skin/page_test_host.h"
#include "support/run_process.h"

namespace gm {
namespace {

using test::PageTestHost;
using test::sendMouse;

// Alpha is masked off so that pixels are compared by colour only, whatever alpha the image format
// carries.
QRgb rgbAt(const QImage& image, QPoint p) {
    return image.pixel(p) & 0x00FFFFFF;
}

// Integer halving: an entry at left 10 and 21 wide gives x 20.
QPoint centre(const SkinButton& b) {
    return {b.left + b.width / 2, b.top + b.height / 2};
}

// The move comes first so the row is hovered when the press and release arrive, as with a real
// click.
void clickRow(MenuDlgBase* popup, int row) {
    const QPoint p(popup->width() / 2, popup->menuGeometry().rowTop(row) + popup->menuGeometry().rowHeight() / 2);
    sendMouse(popup, QEvent::MouseMove, p);
    sendMouse(popup, QEvent::MouseButtonPress, p, Qt::LeftButton);
    sendMouse(popup, QEvent::MouseButtonRelease, p, Qt::LeftButton);
}

// An x of 2 keeps the pointer just inside the popup's left edge. The repaint and event processing
// let the hover take effect, and delivering the DeferredDelete events destroys popups that were
// closed, so later findChildren calls no longer see them.
void hoverRow(MenuDlgBase* popup, int row) {
    sendMouse(popup, QEvent::MouseMove,
              QPoint(2, popup->menuGeometry().rowTop(row) + popup->menuGeometry().rowHeight() / 2));
    popup->repaint();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns null both when there is no such child and when there are several, so a caller's
// ASSERT_NE catches either case.
template <class T>
T* only(QWidget* owner) {
    const auto found = owner->findChildren<T*>();
    return found.size() == 1 ? found.front() : nullptr;
}

class MainPageViewTest : public ::testing::Test {
protected:
    // The cast relies on makeMainPageView having built a MainPageView behind the PageView pointer.
    MainPageView& view() { return static_cast<MainPageView&>(*m_view); }
    const SkinButton& mainEntry(int e) const { return host.layouts().main.button(e); }
    const SkinButton& advancedEntry(int e) const { return host.layouts().advanced.button(e); }
    void move(QPoint p) { view().mouseMove(p, Qt::NoButton); }
    // Moving first puts the controller's hover on the entry before the press.
    void press(QPoint p) {
        move(p);
        view().mousePress(p, p, Qt::LeftButton, Qt::LeftButton);
    }
    void release(QPoint p) { view().mouseRelease(p, Qt::LeftButton, Qt::NoButton); }
    // A point of the entry, away from its caption, where the two pictures differ.
    QPoint differingPoint(const SkinButton& b, const QImage& one, const QImage& other) {
        for (int y = b.top + 1; y < b.top + b.height - 1; ++y) {
            for (int x = b.left + 1; x < b.left + b.width / 5; ++x) {
                if (rgbAt(one, {x, y}) != rgbAt(other, {x, y})) return {x, y};
            }
        }
        ADD_FAILURE() << "the pictures do not differ in the entry";
        return {b.left, b.top};
    }

    // host must be declared before m_view, because members are built in declaration order and
    // m_view's initialiser uses host.
    PageTestHost host;
    std::unique_ptr<PageView> m_view = makeMainPageView(host);
};

// The chosen pixel matches the normal picture before the hover and the hover picture after it, so
// the test proves the copy really comes from the hover picture.
TEST_F(MainPageViewTest, HoveredEntryIsCopiedFromTheHoveredPicture) {
    const SkinButton& slot = mainEntry(21);
    const QPoint p = differingPoint(slot, host.picture("main_over.jpg"), host.picture("main_normal.jpg"));
    EXPECT_EQ(rgbAt(host.render(view()), p), rgbAt(host.picture("main_normal.jpg"), p));
    move(centre(slot));
    EXPECT_EQ(view().controller().state().hoverMain, 21);
    EXPECT_EQ(rgbAt(host.render(view()), p), rgbAt(host.picture("main_over.jpg"), p));
    // The matching area on the picture of the mouse lights up from the pressed picture.
    const SkinButton& area = mainEntry(36);
    const QPoint q = differingPoint(area, host.picture("main_down.jpg"), host.picture("main_normal.jpg"));
    EXPECT_EQ(rgbAt(host.render(view()), q), rgbAt(host.picture("main_down.jpg"), q));
}

TEST_F(MainPageViewTest, SelectedTabAndPointerSpeedBar) {
    // With speed 5 on the pointer slider, the bar should run to half the slider's width.
    host.session().config().pointerSpeed = 5;
    view().showPage(kPageAdvanced);
    const QImage frame = host.render(view());
    const QImage& normal = host.picture("advanced_normal.jpg");
    const QImage& down = host.picture("advanced_down.jpg");
    // Entry 7 is the tab of the shown page and is drawn from the pressed picture, while entry 6,
    // another tab, stays normal.
    const QPoint tab = differingPoint(mainEntry(7), down, normal);
    EXPECT_EQ(rgbAt(frame, tab), rgbAt(down, tab));
    const QPoint otherTab = differingPoint(mainEntry(6), down, normal);
    EXPECT_EQ(rgbAt(frame, otherTab), rgbAt(normal, otherTab));

    // The bar ends at 5 x width / 10 pixels from the slider's left edge.
    const SkinButton& slider = advancedEntry(1);
    // For a slider at left 300 and 200 wide, end is 300 + 5 * 200 / 10 = 400, so pixel 399 should
    // come from the pressed picture and pixel 400 from the normal one.
    const int end = slider.left + 5 * slider.width / 10;
    bool checked = false;
    // Only a row where both pixels differ between the two pictures can tell which picture each one
    // was drawn from; the loop stops after the first such row.
    for (int y = slider.top; y < slider.top + slider.height && !checked; ++y) {
        if (rgbAt(down, {end - 1, y}) != rgbAt(normal, {end - 1, y}) &&
            rgbAt(down, {end, y}) != rgbAt(normal, {end, y})) {
            EXPECT_EQ(rgbAt(frame, {end - 1, y}), rgbAt(down, {end - 1, y}));
            EXPECT_EQ(rgbAt(frame, {end, y}), rgbAt(normal, {end, y}));
            checked = true;
        }
    }
    EXPECT_TRUE(checked) << "no row of the slider tells the pictures apart";
}

TEST_F(MainPageViewTest, ButtonMenuChainAssignsAndCloses) {
    // A screen large enough for the whole chain at the window's own positions.
    const ScopedScreenArea screen(QRect(0, 0, 1280, 800));
    Session& session = host.session();
    session.currentProfile() = 1;  // no warning outside profile 0
    press(centre(mainEntry(21)));
    release(centre(mainEntry(21)));
    // The release on slot 21 opens the first-level menu as a child of the host window.
    CMenuDlg* menu = only<CMenuDlg>(host.window());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuGeometry().rows(), 13);
    // The menu's top-left corner sits one pixel right of the slot's left edge, on its bottom edge,
    // in global coordinates.
    EXPECT_EQ(menu->pos(), host.window()->mapToGlobal(QPoint(mainEntry(21).left + 1,
                                                             mainEntry(21).top + mainEntry(21).height)));

    hoverRow(menu, 7);
    CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    // The submenu for hovered row 7 opens at the menu's right edge, four row heights down.
    EXPECT_EQ(sub->pos(), menu->mapToGlobal(QPoint(menu->width(), 4 * menu->menuGeometry().rowHeight())));
    EXPECT_EQ(sub->menuGeometry().rows(), 6);
    clickRow(sub, 4);
    // The submenu pick lands on profile 1, slot 1, which is the slot of entry 21.
    EXPECT_EQ(session.config().assignment(1, 1), (ButtonAssignment{16, 0}));
    // Closed popups are only destroyed once deferred deletes are delivered, so these are flushed
    // before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.window()->findChildren<MenuDlgBase*>().size(), 0);

    // A first-level row chooses directly.
    press(centre(mainEntry(22)));
    // For entry 22, a press alone is enough to open the menu, with no release.
    menu = only<CMenuDlg>(host.window());
    ASSERT_NE(menu, nullptr);
    clickRow(menu, 3);
    EXPECT_EQ(session.config().assignment(1, 2), (ButtonAssignment{3, 0}));
}

TEST_F(MainPageViewTest, GroupSubmenuOpensTheMacroList) {
    Session& session = host.session();
    session.currentProfile() = 2;
    GroupList& groups = session.groups();
    groups.count = 2;
    groups.names[0] = u"Alpha";
    groups.names[1] = u"Beta";
    // All counts are cleared first so that only the second group has macros.
    groups.macroCounts = {};
    groups.macroCounts[1] = 2;
    groups.macroNames[1][0] = u"one";
    groups.macroNames[1][1] = u"two";
    press(centre(mainEntry(20)));
    CMenuDlg* menu = only<CMenuDlg>(host.window());
    ASSERT_NE(menu, nullptr);
    hoverRow(menu, 13);
    CSubMenuDlg* sub = only<CSubMenuDlg>(host.window());
    ASSERT_NE(sub, nullptr);
    // There is one row per group: two rows plus one pixel for the two groups.
    EXPECT_EQ(sub->height(), 2 * sub->menuGeometry().rowHeight() + 1);
    hoverRow(sub, 1);
    const MacSelMenuDlg* none = only<MacSelMenuDlg>(host.window());
    EXPECT_TRUE(none == nullptr || !none->isVisible()) << "group 1 has no macros";
    hoverRow(sub, 2);
    // Hovering the second group, which has two macros, opens the macro list, and its row 2 is that
    // group's second macro.
    MacSelMenuDlg* list = only<MacSelMenuDlg>(host.window());
    ASSERT_NE(list, nullptr);
    clickRow(list, 2);
    EXPECT_EQ(session.config().assignment(2, 0), (ButtonAssignment{256 * 2 + 1, 1}));

    // Without groups the group submenu has no rows and is not shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    groups.count = 0;
    press(centre(mainEntry(20)));
    menu = only<CMenuDlg>(host.window());
    ASSERT_NE(menu, nullptr);
    hoverRow(menu, 9);
    CSubMenuDlg* empty = only<CSubMenuDlg>(host.window());
    ASSERT_NE(empty, nullptr);
    // With no groups the submenu is still created, but it has zero height and stays hidden.
    EXPECT_EQ(empty->menuGeometry().height(), 0);
    EXPECT_FALSE(empty->isVisible());
}

// The lighting page redraws itself periodically, but only while it is shown in a window
// that can be seen: hiding, minimising or leaving the page stops the redraws at once.
TEST_F(MainPageViewTest, LightingRedrawsRunOnlyWhileThePageCanBeSeen) {
    QWidget* window = host.window();
    view().showPage(kPageLighting);
    EXPECT_FALSE(view().lightingRedrawsRunning()) << "the window was never shown";
    // Each step's action and whether redraws should run afterwards. The steps run in order, and
    // each depends on the window state the earlier ones left behind.
    const struct {
        const char* step;
        std::function<void()> run;
        bool running;
    } steps[] = {
        {"shown", [&] { window->show(); }, true},
        {"hidden to the tray", [&] { window->hide(); }, false},
        {"shown again", [&] { window->show(); }, true},
        {"minimised", [&] { window->showMinimized(); }, false},
        {"restored", [&] { window->showNormal(); }, true},
        {"another page", [&] { view().showPage(kPageMain); }, false},
        {"hidden, then the lighting page", [&] { window->hide(); view().showPage(kPageLighting); }, false},
        {"shown on the lighting page", [&] { window->show(); }, true},
    };
    for (const auto& s : steps) {
        s.run();
        EXPECT_EQ(view().lightingRedrawsRunning(), s.running) << s.step;
    }
}

TEST_F(MainPageViewTest, LightingModeMenuSetsTheMode) {
    host.window()->show();
    view().showPage(kPageLighting);
    EXPECT_TRUE(view().lightingRedrawsRunning());
    const SkinButton& entry = host.layouts().lighting.button(35);
    press(centre(entry));
    CMenuDlg* menu = only<CMenuDlg>(host.window());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->mode(), MenuDlgMode::LightingMode);
    EXPECT_EQ(menu->menuGeometry().rows(), 5);
    // The lighting menu is no wider than the entry that opened it.
    EXPECT_LE(menu->width(), entry.width);
    clickRow(menu, 4);
    // Clicking a row sets the lighting mode in the configuration straight away.
    EXPECT_EQ(host.session().config().ledType, 3);
}

TEST(PageArguments, PageFromTheCommandLine) {
    // The page number is found after other options as well; 4, a value that is not a number, and a
    // missing value all give nullopt.
    EXPECT_EQ(pageFromArguments({"gmouse", "--page", "3"}), 3);
    EXPECT_EQ(pageFromArguments({"gmouse", "--screenshot", "a.png", "--page", "0"}), 0);
    EXPECT_EQ(pageFromArguments({"gmouse", "--page", "4"}), std::nullopt);
    EXPECT_EQ(pageFromArguments({"gmouse", "--page", "x"}), std::nullopt);
    EXPECT_EQ(pageFromArguments({"gmouse", "--page"}), std::nullopt);
}

// The window program renders the page the command line names.
TEST(PageArguments, ScreenshotOfTheAdvancedPageShowsItsTabSelected) {
    PageTestHost host;  // the same skin, for the pictures and layouts
    // GMOUSE_BIN_DIR comes from the build, and the test is skipped rather than failed when the
    // program is absent.
    const std::filesystem::path gmouse = std::filesystem::path(GMOUSE_BIN_DIR) / "gmouse";
    if (!std::filesystem::exists(gmouse)) {
        GTEST_SKIP() << "gmouse is not built";
    }
    test::TempDir app;
    // The skins are copied so the program, given --app-dir, finds them in the temporary directory.
    std::filesystem::copy(std::filesystem::path(GMOUSE_BIN_DIR) / "skins", app.path() / "skins",
                          std::filesystem::copy_options::recursive);
    const std::string shot = (app.path() / "advanced.png").string();
    // The offscreen platform lets the child process render without a display; the variable is set
    // in this process and the child inherits it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto result = test::runProcess(gmouse.string(), {"--app-dir", app.path().string(), "--emulate",
                                                          "--messages=stderr", "--screenshot", shot, "--page", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    QImage frame(QString::fromStdString(shot));
    ASSERT_FALSE(frame.isNull());
    const SkinButton& tab = host.layouts().main.button(7);
    const QImage& down = host.picture("advanced_down.jpg");
    const QImage& normal = host.picture("advanced_normal.jpg");
    int compared = 0;
    // The test compares the row two pixels under the tab's top, only where the pictures differ,
    // and requires at least one such pixel, so that identical pictures cannot pass unnoticed.
    for (int x = tab.left + 1; x < tab.left + tab.width / 5; ++x) {
        const QPoint p(x, tab.top + 2);
        if (rgbAt(down, p) != rgbAt(normal, p)) {
            EXPECT_EQ(rgbAt(frame, p), rgbAt(down, p));
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The performance page's part for the desktop's settings.
TEST_F(MainPageViewTest, ASettingTheDesktopLacksIsGreyedExplainedAndInert) {
    host.desktop().withdraw(false, true);  // a desktop with a pointer speed only (GNOME)
    host.session().uiLanguage() = 1;
    host.session().config().wheelSpeed = 4;
    host.session().config().pointerSpeed = 4;
    view().showPage(kPageAdvanced);
    const QImage frame = host.render(view());
    const QImage& normal = host.picture("advanced_normal.jpg");
    const SkinButton& wheel = advancedEntry(18);
    const SkinButton& pointer = advancedEntry(1);
    // The wheel slider lies under the veil: darker than the page's own picture.
    const QPoint w(wheel.left + wheel.width - 3, wheel.top + wheel.height / 2);
    // The wheel pixel sits 3 pixels in from the slider's right end, so it is inside the greyed
    // area.
    EXPECT_NE(rgbAt(frame, w), rgbAt(normal, w));
    const QPoint p(pointer.left + pointer.width - 3, pointer.top + pointer.height / 2);
    // The pointer slider, which the desktop does offer, is drawn plainly.
    EXPECT_EQ(rgbAt(frame, p), rgbAt(normal, p));

    EXPECT_EQ(view().tooltipAt(centre(wheel)), QStringLiteral("This desktop has no setting for the wheel scroll lines"));
    EXPECT_NE(view().tooltipAt(centre(pointer)), QStringLiteral("This desktop has no setting for the pointer speed"));
    press(w);
    release(w);
    // A wheel step of 120 over the greyed slider leaves its value unchanged, just as the click
    // did.
    view().wheel(centre(wheel), 120);
    EXPECT_EQ(host.session().config().wheelSpeed, 4);
    press(p);
    release(p);
    // A click 3 pixels from the pointer slider's right end sets the speed to 10.
    EXPECT_EQ(host.session().config().pointerSpeed, 10);
}

TEST_F(MainPageViewTest, TheSwitchLeavesTheDesktopAlone) {
    view().showPage(kPageAdvanced);
    const SkinRect r = leaveAloneSwitchRect(host.layouts().advanced);
    ASSERT_FALSE(r.isEmpty());
    // The line lies between the scroll-speed slider and the fire-key heading.
    EXPECT_GE(r.top, advancedEntry(18).top + advancedEntry(18).height);
    EXPECT_LE(r.bottom, advancedEntry(30).top);
    // The click point is 7 pixels in from the switch's left edge and halfway down it, where the
    // box is drawn.
    const QPoint box(r.left + 7, (r.top + r.bottom) / 2);
    const QImage before = host.render(view());
    press(box);
    release(box);
    EXPECT_TRUE(host.desktop().leftAlone());
    // Toggling the switch changes how the box is drawn, and a second click turns it back off.
    EXPECT_NE(rgbAt(host.render(view()), box), rgbAt(before, box));
    EXPECT_FALSE(view().tooltipAt(box).isEmpty());
    press(box);
    release(box);
    EXPECT_FALSE(host.desktop().leftAlone());
}

}  // namespace
}  // namespace gm

/*
 * Drives the main page view through Qt's accessibility layer and checks that assistive technology
 * sees and does what the skin draws and a click does. The fixture hooks PageAccessNotifier so each
 * accessibility event raised during a test lands in a vector, builds the main page view over a
 * PageTestHost, and paints a first frame. Tests find the window's accessible children by name or
 * name prefix and call their actions, values and keys. Keys go to any open popup menu before the
 * page view. Each test then compares the session's config record, the config file's bytes, the
 * recorded events and rendered pixels with what a mouse click gives.
 */
#include "skin/qt/page_accessible.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QAccessible>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "dialogs/qt/button_menu_popups.h"
#include "dialogs/qt/menu_dlg_base.h"
#include "dialogs/qt/skin_dialog_accessible.h"
#include "dialogs/qt/warning_dlg.h"
#include "platform/qt/screen_area.h"
#include "skin/page_test_host.h"
#include "skin/qt/main_page_view.h"

namespace gm {
namespace {

using test::PageTestHost;

// What Qt reports to assistive technology while a test runs.
struct Recorded {
    QAccessible::Event type;
    QString name;
};
// Points at the running fixture's event list only between SetUp and TearDown; while it is null,
// recordEvent drops every event.
std::vector<Recorded>* g_events = nullptr;

// Sink handed to PageAccessNotifier. An event with no accessible interface is still recorded, with
// an empty name, so checks on the event type alone, such as ObjectReorder, still see it.
void recordEvent(QAccessibleEvent* event) {
    if (g_events != nullptr) {
        QAccessibleInterface* iface = event->accessibleInterface();
        g_events->push_back({event->type(), iface != nullptr ? iface->text(QAccessible::Name) : QString()});
    }
}

class PageAccessibleTest : public ::testing::Test {
protected:
    // The sink is set before g_events, so no event can arrive while the list pointer is unset.
    // Events raised by the baseline repaint are recorded as well, which is why tests that look for
    // notices clear the list first.
    void SetUp() override {
        PageAccessNotifier::setSink(recordEvent);
        g_events = &events;
        host.window()->setWindowTitle(QStringLiteral("Gaming mouse"));
        repaint();  // the first look the notices compare with
    }
    // Undone in the reverse order of SetUp: the list pointer goes first, so no event reaches the
    // vector once the fixture member is gone.
    void TearDown() override {
        g_events = nullptr;
        PageAccessNotifier::setSink({});
    }
    // Each call allocates a fresh frame of the host's paint size and binds a new painter to it.
    // repaint resets the painter before calling this, so the image is never replaced while a
    // painter is still active on it.
    QPainter& painter() {
        m_frame = QImage(host.paintSize(), QImage::Format_ARGB32_Premultiplied);
        m_painter.emplace(&m_frame);
        return *m_painter;
    }
    // Paints the whole paint area once and then ends the painter so the frame is finished. Tests
    // repaint after a change before looking for the notices the change should raise.
    void repaint() {
        m_painter.reset();
        view().paint(painter(), QRegion(QRect(QPoint(0, 0), host.paintSize())));
        m_painter.reset();
    }

    // The cast relies on makeMainPageView building a MainPageView.
    MainPageView& view() { return static_cast<MainPageView&>(*m_view); }
    // Queried afresh on each call rather than kept, since tests switch pages and languages between
    // queries.
    QAccessibleInterface* window() { return QAccessible::queryAccessibleInterface(host.window()); }
    // The window's child with this name, or nullptr.
    QAccessibleInterface* child(const QString& name) {
        // Linear scan that returns the first child whose name matches exactly; if names repeat,
        // the lowest index wins.
        QAccessibleInterface* w = window();
        for (int i = 0; i < w->childCount(); ++i) {
            QAccessibleInterface* c = w->child(i);
            if (c != nullptr && c->text(QAccessible::Name) == name) return c;
        }
        return nullptr;
    }
    QAccessibleInterface* childStartingWith(const QString& start) {
        // Prefix match, for names that end in a changing value, such as "Pointer speed: " followed
        // by the current speed.
        QAccessibleInterface* w = window();
        for (int i = 0; i < w->childCount(); ++i) {
            QAccessibleInterface* c = w->child(i);
            if (c != nullptr && c->text(QAccessible::Name).startsWith(start)) return c;
        }
        return nullptr;
    }
    // An open popup menu gets the key first through MenuDlgBase::forwardKey; only when no menu
    // takes it does the page view handle it. The result says whether either one consumed the key,
    // which tests assert for keys that must be handled.
    bool key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        if (MenuDlgBase::forwardKey(host.window(), &event)) return true;
        return view().keyPress(k, modifiers);
    }
    void switchLanguage(std::int32_t language) {
        // The order matters: the language is set, the layouts are reloaded for it, and only then
        // is the view told, so that its controls and names come from the new layouts.
        host.session().uiLanguage() = language;
        host.reloadLayouts();
        view().layoutsChanged();
    }

    PageTestHost host;
    // Declared after host, so it is initialised after host, from which it is built.
    std::unique_ptr<PageView> m_view = makeMainPageView(host);
    std::vector<Recorded> events;
    QImage m_frame;
    // Holds a painter only between painter() and the next reset, so each frame has at most one
    // painter open on it.
    std::optional<QPainter> m_painter;
};

// For each language and page, each accessible child must be valid, have a role and a non-empty
// name, and report its own index and the window as its parent.
TEST_F(PageAccessibleTest, EveryControlOfEveryPageHasARoleAndANameInBothLanguages) {
    for (const std::int32_t language : {kLanguageChinese, kLanguageEnglish}) {
        switchLanguage(language);
        for (std::uint8_t page = 0; page < kPageCount; ++page) {
            view().showPage(page);
            QAccessibleInterface* w = window();
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->text(QAccessible::Name).isEmpty());
            const std::size_t drawn = view().controls().size();
            // Requiring more than ten children keeps an empty tree from passing the loop with no
            // checks.
            ASSERT_GT(w->childCount(), 10);
            int named = 0;
            for (int i = 0; i < w->childCount(); ++i) {
                QAccessibleInterface* c = w->child(i);
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(c->isValid());
                EXPECT_NE(c->role(), QAccessible::NoRole);
                EXPECT_FALSE(c->text(QAccessible::Name).isEmpty())
                    << "page " << int(page) << " child " << i << " role " << c->role();
                EXPECT_EQ(w->indexOfChild(c), i);
                EXPECT_EQ(c->parent(), w);
                ++named;
            }
            // Every counted child has already been checked for a name, so named equals childCount.
            // The Macro page may have four fewer children than drawn controls: with 30 drawn
            // controls there, 26 children would pass.
            EXPECT_GE(static_cast<std::size_t>(named), drawn - (page == kPageMacro ? 4 : 0));
        }
    }
    // Some names of the skin, per language.
    view().showPage(kPageMain);
    EXPECT_NE(child(QStringLiteral("Buttons")), nullptr);
    EXPECT_EQ(child(QStringLiteral("Buttons"))->role(), QAccessible::PageTab);
    EXPECT_NE(child(QStringLiteral("Apply")), nullptr);
    // English names must not linger after the switch; the slot caption then uses a full-width
    // colon.
    switchLanguage(kLanguageChinese);
    EXPECT_EQ(child(QStringLiteral("Apply")), nullptr);
    EXPECT_NE(childStartingWith(QStringLiteral("K2：")), nullptr);
}

TEST_F(PageAccessibleTest, NamesFollowTheFunctionAndTheLanguageWithNotices) {
    switchLanguage(kLanguageEnglish);
    repaint();
    // Clearing after a baseline repaint leaves only the notices that the assignment change causes.
    events.clear();
    Session& session = host.session();
    const int profile = session.currentProfile();
    // Gives slot 1 of the current profile function 3. The expected name is the caption K2 followed
    // by that function's name from the layouts, so slot 1 is captioned K2. The repaint after it
    // raises the NameChanged notice.
    session.config().setAssignment(profile, 1, {3, 0});
    repaint();
    const QString expected = QStringLiteral("K2: ") + QString::fromStdU16String(host.layouts().functionName(3));
    QAccessibleInterface* slot = child(expected);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->role(), QAccessible::Button);
    EXPECT_TRUE(slot->state().hasPopup);
    const auto renamed = std::find_if(events.begin(), events.end(), [&](const Recorded& r) {
        return r.type == QAccessible::NameChanged && r.name == expected;
    });
    EXPECT_NE(renamed, events.end());

    // A page switch tells of the controls that came and went.
    events.clear();
    view().showPage(kPageAdvanced);
    repaint();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const Recorded& r) { return r.type == QAccessible::ObjectReorder; }));
    // No slot captions of the main page remain in the tree once the Advanced page shows.
    EXPECT_EQ(childStartingWith(QStringLiteral("K2")), nullptr);
    EXPECT_NE(childStartingWith(QStringLiteral("DPI level 1: ")), nullptr);
}

TEST_F(PageAccessibleTest, DefaultActionsDoWhatAClickDoes) {
    switchLanguage(kLanguageEnglish);
    QAccessibleInterface* tab = child(QStringLiteral("Performance"));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->actionInterface(), nullptr);
    // The Main page is current before the press, so the Performance tab starts unselected; its
    // press action makes kPageAdvanced current.
    EXPECT_FALSE(tab->state().selected);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view().currentPage(), kPageAdvanced);
    EXPECT_TRUE(child(QStringLiteral("Performance"))->state().selected);

    ConfigRecord& record = host.session().config();
    // The record is set directly: the accessible states are read from it with no repaint in
    // between.
    record.dpiEnabled = {1, 1, 1, 1, 1, 1};
    record.dpiLevel = 0;
    QAccessibleInterface* toggle = child(QStringLiteral("DPI level 2 on"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    EXPECT_TRUE(toggle->state().checked);
    // Toggling level 2, index 1, clears its enabled flag, and the state reads unchecked at once.
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(record.dpiEnabled[1], 0);
    EXPECT_FALSE(toggle->state().checked);
    // The last enabled level is kept on, by the same rule as a click.
    record.dpiEnabled = {1, 0, 0, 0, 0, 0};
    // With only level 1 enabled, toggling it leaves its flag at 1.
    child(QStringLiteral("DPI level 1 on"))->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(record.dpiEnabled[0], 1);

    // Sliders take values and steps.
    QAccessibleInterface* speed = childStartingWith(QStringLiteral("Pointer speed: "));
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(speed->valueInterface(), nullptr);
    // setCurrentValue writes through to the record, and the name follows at once: 8 gives "Pointer
    // speed: 8".
    speed->valueInterface()->setCurrentValue(8);
    EXPECT_EQ(record.pointerSpeed, 8);
    EXPECT_EQ(speed->text(QAccessible::Name), QStringLiteral("Pointer speed: 8"));
    // The increase action steps by one, from 8 to 9.
    speed->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(record.pointerSpeed, 9);
    // Values above the range are clamped: 99 stores 10.
    speed->valueInterface()->setCurrentValue(99);
    EXPECT_EQ(record.pointerSpeed, 10);
    QAccessibleInterface* dpi = childStartingWith(QStringLiteral("Sensitivity of DPI level"));
    ASSERT_NE(dpi, nullptr);
    dpi->valueInterface()->setCurrentValue(1650);  // between steps: the nearest one
    // The slider writes dpiStep[0], level 1's step index, not a CPI value; dpiStepCpi maps the
    // stored step back, giving 1600 for the request of 1650.
    EXPECT_EQ(dpiStepCpi(record.dpiStep[0]), 1600);

    // The report rate, as its option is clicked.
    child(QStringLiteral("500 Hz"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pressing the "500 Hz" option stores 2 in pollingRate, not the figure in its name.
    EXPECT_EQ(record.pollingRate, 2);
}

TEST_F(PageAccessibleTest, KeyboardAloneChangesASlotsFunction) {
    // Holds a fixed 1280×800 screen area until the test ends, so the popups are placed against
    // known bounds.
    const ScopedScreenArea screen(QRect(0, 0, 1280, 800));
    switchLanguage(kLanguageEnglish);
    Session& session = host.session();
    session.currentProfile() = 1;  // no warning outside profile 0
    // Tab to K2: the title bar (5 stops), the tab, K1, K2.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(key(Qt::Key_Tab));
    ASSERT_TRUE(view().keyboard().focus().has_value());
    // Eight Tabs reach entry 21 of the main layout: five title bar stops, the page tab, K1, then
    // K2.
    EXPECT_EQ(view().keyboard().focus()->entry, 21);
    EXPECT_TRUE(childStartingWith(QStringLiteral("K2: "))->state().focused);

    // Return on the focused slot opens its assignment menu as a child of the window. Profile 1
    // raises no warning first, so exactly one menu is found.
    ASSERT_TRUE(key(Qt::Key_Return));
    const auto popups = host.window()->findChildren<CMenuDlg*>();
    ASSERT_EQ(popups.size(), 1);
    CMenuDlg* menu = popups.front();
    // The menu's rows are menu items for assistive technology.
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    // Each of the menu's 13 rows is an accessible child.
    EXPECT_EQ(popup->childCount(), 13);
    EXPECT_EQ(popup->child(0)->role(), QAccessible::MenuItem);
    EXPECT_FALSE(popup->child(0)->text(QAccessible::Name).isEmpty());

    // Down to row 7, Right into its submenu, Down to its 4th row, Enter.
    for (int i = 0; i < 7; ++i) key(Qt::Key_Down);
    // hoveredRow counts from 1 while accessible children count from 0: after seven Downs the row
    // is 7 and child 6 holds the focus.
    EXPECT_EQ(menu->hoveredRow(), 7);
    EXPECT_TRUE(popup->child(6)->state().focused);
    EXPECT_TRUE(host.window()->findChildren<CSubMenuDlg*>().isEmpty());  // no hover opening
    key(Qt::Key_Right);
    auto subs = host.window()->findChildren<CSubMenuDlg*>();
    ASSERT_EQ(subs.size(), 1);
    // Right opens the submenu with its first row hovered.
    EXPECT_EQ(subs.front()->hoveredRow(), 1);
    // Left closes the submenu and gives the keys back to the menu.
    key(Qt::Key_Left);
    // The closed submenu is deleted later; posted deletions are flushed before the dialogs are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.window()->findChildren<CSubMenuDlg*>().isEmpty());
    // Up moves to row 6, and Down then returns to row 7, the row with the submenu.
    key(Qt::Key_Up);
    EXPECT_EQ(menu->hoveredRow(), 6);
    key(Qt::Key_Down);
    key(Qt::Key_Return);  // Enter on a row with a submenu opens it
    subs = host.window()->findChildren<CSubMenuDlg*>();
    ASSERT_EQ(subs.size(), 1);
    // Three Downs from row 1 reach row 4. Return chooses it, which gives slot 1 of profile 1
    // function 16.
    for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(session.config().assignment(1, 1), (ButtonAssignment{16, 0}));
    // The choice closes both menus; flushing the deferred deletions lets the check find no
    // MenuDlgBase left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.window()->findChildren<MenuDlgBase*>().isEmpty());
    // The focus stays on the slot, which says its new function.
    EXPECT_EQ(view().keyboard().focus()->entry, 21);
    EXPECT_EQ(childStartingWith(QStringLiteral("K2: "))->text(QAccessible::Name),
              QStringLiteral("K2: ") + QString::fromStdU16String(host.layouts().functionName(16)));
}

TEST_F(PageAccessibleTest, KeysStepAFocusedSliderAndTheRingIsDrawn) {
    switchLanguage(kLanguageEnglish);
    view().showPage(kPageAdvanced);
    ConfigRecord& record = host.session().config();
    // Known starting values, so each key's effect can be traced.
    record.pointerSpeed = 5;
    record.fireTime = 50;
    QAccessibleInterface* speed = childStartingWith(QStringLiteral("Pointer speed: "));
    speed->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    // Traced from 5: Right gives 6, Left 5, PageUp 10, Home 1, End 10, so the pointer speed runs
    // from 1 to 10.
    const struct {
        int key;
        int value;
    } cases[] = {{Qt::Key_Right, 6}, {Qt::Key_Left, 5}, {Qt::Key_PageUp, 10}, {Qt::Key_Home, 1}, {Qt::Key_End, 10}};
    for (const auto& c : cases) {
        EXPECT_TRUE(key(c.key));
        EXPECT_EQ(record.pointerSpeed, c.value) << "key " << c.key;
    }
    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_TRUE(key(Qt::Key_Tab));
    EXPECT_TRUE(key(Qt::Key_Tab));  // the scroll speed, the desktop switch, the fire key interval
    // On the fire key interval, PageDown takes 50 to 0, and PageUp then takes 0 to 100.
    EXPECT_TRUE(key(Qt::Key_PageDown));
    EXPECT_EQ(record.fireTime, 0);
    EXPECT_TRUE(key(Qt::Key_PageUp));
    EXPECT_EQ(record.fireTime, 100);

    // The ring: the hover colour along the focused control's edge, gone after a click.
    const SkinButton& slider = host.layouts().advanced.button(31);
    // Button 31 of the Advanced layout is the fire key interval slider, which still holds the
    // focus. The ring is sampled one pixel inside its top edge, halfway across.
    const QPoint edge(slider.left + slider.width / 2, slider.top + 1);
    const QRgb ring = qRgb(0x01, 0xFF, 0xF6);
    // The alpha byte is forced to 0xFF, so only the colour is compared.
    EXPECT_EQ(host.render(view()).pixel(edge) | 0xFF000000, ring);
    // The click on empty space at (2, 2) ends keyboard focus, so the ring is no longer drawn.
    view().mousePress(QPoint(2, 2), QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    view().mouseRelease(QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_NE(host.render(view()).pixel(edge) | 0xFF000000, ring);
}

// Reads the whole file as raw bytes so that tests can compare files exactly; a file that cannot be
// opened gives an empty string.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PageAccessibleTest, TheDesktopSwitchIsACheckBoxThatKeysAndItsActionToggleAsAClickDoes) {
    const std::filesystem::path configFile = host.session().folders().configFile;
    // The host desktop keeps its switch in the session's config file, so each toggle shows up in
    // the file's bytes.
    host.hostDesktop().storeSwitchIn(configFile);
    switchLanguage(kLanguageEnglish);
    view().showPage(kPageAdvanced);
    repaint();
    const QString name = QStringLiteral("Leave the desktop's pointer settings alone");
    QAccessibleInterface* box = child(name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_TRUE(box->state().checkable);
    EXPECT_FALSE(box->state().checked);
    EXPECT_FALSE(box->text(QAccessible::Description).isEmpty());
    ASSERT_TRUE(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    // What a click of the mouse leaves in config.ini, and back.
    const std::string off = fileBytes(configFile);
    const SkinRect r = leaveAloneSwitchRect(host.layouts().advanced);
    // Seven pixels inside the switch's left edge, at its vertical middle.
    const QPoint at(r.left + 7, (r.top + r.bottom) / 2);
    const auto click = [&] {
        view().mousePress(at, at, Qt::LeftButton, Qt::LeftButton);
        view().mouseRelease(at, Qt::LeftButton, Qt::NoButton);
    };
    click();
    const std::string clickedOn = fileBytes(configFile);
    // The clicks turn the switch on, then off again. Later checks compare with clickedOn and
    // clickedOff, the bytes that clicks produce, rather than with the starting bytes.
    ASSERT_NE(clickedOn, off);
    click();
    const std::string clickedOff = fileBytes(configFile);
    // The cache is cleared before each read of the switch, so the read sees the file just written.
    ini::clearCache();
    ASSERT_FALSE(readLeaveAloneSwitch(configFile));
    // A repaint after the clicks, so that the coming notices are measured against the switch's
    // current state.
    repaint();

    // The accessible action: the same file, the new state, and a notice of it.
    events.clear();
    // The toggle action must write exactly the bytes a click writes and raise a StateChanged
    // notice under the switch's name.
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(fileBytes(configFile), clickedOn);
    ini::clearCache();
    EXPECT_TRUE(readLeaveAloneSwitch(configFile));
    EXPECT_TRUE(box->state().checked);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
        return e.type == QAccessible::StateChanged && e.name == name;
    }));

    // The keys: Tab walks to it (after the scroll speed), Space and Enter toggle it.
    view().showPage(kPageMain);
    view().showPage(kPageAdvanced);
    // Focus goes to the scroll speed slider, the stop just before the switch.
    childStartingWith(QStringLiteral("Scroll speed: "))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::setFocusAction());
    ASSERT_TRUE(key(Qt::Key_Tab));
    // The switch's focus id lies in the Desktop layout, not the Advanced one, under its own entry
    // constant.
    ASSERT_EQ(view().keyboard().focus(), (AccessId{AccessLayout::Desktop, kLeaveAloneSwitchEntry}));
    EXPECT_TRUE(child(name)->state().focused);
    events.clear();
    // Space turns the switch from on to off, and Return then turns it back on, each matching a
    // click's bytes.
    ASSERT_TRUE(key(Qt::Key_Space));
    EXPECT_EQ(fileBytes(configFile), clickedOff);
    EXPECT_FALSE(child(name)->state().checked);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [&](const Recorded& e) { return e.type == QAccessible::StateChanged; }));
    ASSERT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(fileBytes(configFile), clickedOn);
    // The focus stays and its ring shows along the switch's line.
    EXPECT_EQ(view().keyboard().focus(), (AccessId{AccessLayout::Desktop, kLeaveAloneSwitchEntry}));
    // The ring is sampled halfway along the switch's top line, with alpha forced opaque.
    EXPECT_EQ(host.render(view()).pixel(QPoint((r.left + r.right) / 2, r.top + 1)) | 0xFF000000,
              qRgb(0x01, 0xFF, 0xF6));

    // The name in Chinese.
    switchLanguage(kLanguageChinese);
    // After the language switch, the same control is found by its Chinese name and is still
    // checked.
    ASSERT_NE(child(QStringLiteral("不更改桌面的指针设置")), nullptr);
    EXPECT_TRUE(child(QStringLiteral("不更改桌面的指针设置"))->state().checked);
}

TEST_F(PageAccessibleTest, GreyedDesktopPartsTakeNoKeysNorActions) {
    const std::filesystem::path configFile = host.session().folders().configFile;
    host.hostDesktop().storeSwitchIn(configFile, true);  // --keep-desktop
    host.desktop().withdraw(false, true);                // no wheel lines on this desktop
    switchLanguage(kLanguageEnglish);
    view().showPage(kPageAdvanced);
    ConfigRecord& record = host.session().config();
    // Both values are taken before any attempt, so any write to the record or the file would show.
    record.wheelSpeed = 4;
    const std::string before = fileBytes(configFile);

    QAccessibleInterface* box = child(QStringLiteral("Leave the desktop's pointer settings alone"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->state().disabled);
    EXPECT_TRUE(box->state().checked);
    // A greyed control lists no actions, and calling toggle on it anyway must change nothing.
    EXPECT_TRUE(box->actionInterface()->actionNames().isEmpty());
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QAccessibleInterface* wheel = childStartingWith(QStringLiteral("Scroll speed: "));
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->state().disabled);
    // Setting 9 on the greyed scroll speed leaves 4 in the record.
    wheel->valueInterface()->setCurrentValue(9);
    EXPECT_EQ(record.wheelSpeed, 4);
    EXPECT_EQ(fileBytes(configFile), before);

    // Tab passes both: from the pointer speed to the fire key interval.
    childStartingWith(QStringLiteral("Pointer speed: "))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::setFocusAction());
    // From the pointer speed, one Tab skips both greyed controls and lands on Advanced entry 31,
    // the fire key interval.
    ASSERT_TRUE(key(Qt::Key_Tab));
    EXPECT_EQ(view().keyboard().focus(), (AccessId{AccessLayout::Advanced, 31}));
}

TEST_F(PageAccessibleTest, ArrowsMoveAlongTheTabsAndEnterSwitches) {
    switchLanguage(kLanguageEnglish);
    // Six Tabs pass the five title bar stops and reach entry 6, the first page tab.
    for (int i = 0; i < 6; ++i) key(Qt::Key_Tab);
    EXPECT_EQ(view().keyboard().focus()->entry, 6);
    // Two Rights move the focus from entry 6 to entry 8 without switching the page.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(view().keyboard().focus()->entry, 8);
    EXPECT_EQ(view().currentPage(), kPageMain);  // the arrows only move
    // Space activates the focused tab, entry 8, which shows the Macro page.
    key(Qt::Key_Space);
    EXPECT_EQ(view().currentPage(), kPageMacro);
    // Right moves to entry 9, and Return shows the Lighting page and marks its tab selected.
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(view().currentPage(), kPageLighting);
    EXPECT_TRUE(child(QStringLiteral("Lighting"))->state().selected);
}

TEST_F(PageAccessibleTest, WarningBoxControlsAreNamedAndClickable) {
    switchLanguage(kLanguageEnglish);
    installSkinDialogAccessibility();
    WarningDlg warning(host.layouts().warning, host.pictures(), host.skinFolder(), host.interfaceFont(),
                       host.window());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&warning);
    ASSERT_NE(box, nullptr);
    // Children in order: the message text, OK, then Cancel.
    ASSERT_GE(box->childCount(), 3);
    EXPECT_EQ(box->child(0)->role(), QAccessible::StaticText);
    EXPECT_FALSE(box->child(0)->text(QAccessible::Name).isEmpty());
    QAccessibleInterface* ok = box->child(1);
    QAccessibleInterface* cancel = box->child(2);
    EXPECT_EQ(cancel->role(), QAccessible::Button);
    EXPECT_EQ(cancel->text(QAccessible::Name), QStringLiteral("Cancel"));
    // The keyboard's button is said to be focused: OK first, Cancel after a move.
    EXPECT_TRUE(ok->state().focused);
    EXPECT_FALSE(cancel->state().focused);
    // The Tabs are sent straight to the dialog, not through key(), and afterwards Cancel holds the
    // keyboard focus.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(&warning, &tab);
    }
    EXPECT_FALSE(ok->state().focused);
    EXPECT_TRUE(cancel->state().focused);
    cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(warning.result(), 2);  // what a click on Cancel ends it with
}

}  // namespace
}  // namespace gm

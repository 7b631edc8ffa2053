/*
 * Tests the recoil dialog CDialogGun against the generated skin. The tests cover its masked shape
 * and hover painting, the weapon list popup and where it opens, Escape, scrolling a long list, a
 * missing layout file, keyboard focus and the focus ring, screen reader events, and ending the
 * dialog from the main window. Each test copies the skin into a fresh folder and reads the recoil
 * macro table from it. It then builds the dialog over that table, a shared picture cache and the
 * interface font. A sink installed for the fixture's lifetime records the messages the dialog
 * reports. Input is delivered with QApplication::sendEvent, so each handler has run by the time
 * the call returns.
 */
#include "dialogs/qt/dialog_gun.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include "app/qt/tray_menus.h"
#include "dialogs/qt/menu_dlg.h"
#include "dialogs/qt/skin_dialog_accessible.h"
#include "macro/macro_file.h"
#include "macro/macro_fixtures.h"
#include "platform/ini.h"
#include "platform/qt/font_setup.h"
#include "platform/qt/screen_area.h"
#include "qt/window_fixture.h"
#include "skin/qt/keyboard_focus.h"
#include "skin/qt/main_page_view.h"
#include "skin/qt/page_accessible.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/skin_surface.h"
#include "skin/qt/window_regions.h"

namespace gm::test {
namespace {

// A move carries no button. A press has the left button both as its cause and as held. A release
// has the left button as its cause with nothing held, as a real pointer would. The global position
// is mapped from the widget point.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The move comes first so that hover state is set before the press, as a pointer travelling to the
// spot would leave it.
void click(QWidget& widget, QPoint at) {
    sendMouse(widget, QEvent::MouseMove, at);
    sendMouse(widget, QEvent::MouseButtonPress, at);
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}

// Integer centre of a skin button: for example, left 10 and width 25 give x 22.
QPoint centreOf(const SkinButton& b) {
    return {b.left + b.width / 2, b.top + b.height / 2};
}

// The generated skin in a fresh folder and the recoil macros read from it.
class DialogGunTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        copySkin(m_dir.path());
        ini::clearCache();
        // The table is read from the copied skin's recoil file. At least three weapons are needed
        // because tests choose the third row, index 2.
        ASSERT_TRUE(readRecoilMacros(recoilFile(), m_table, 0));
        ASSERT_GE(m_table.count, 3);
    }
    std::filesystem::path skin() const { return m_dir.path() / "skins"; }
    std::filesystem::path recoilFile() const { return recoilMacroFilePath(skin()); }
    // language selects the layout. Language 1 reads its layout file from the skin's INI_EN folder,
    // as the missing-layout test shows.
    std::unique_ptr<CDialogGun> makeDialog(std::int32_t language = 0) {
        return std::make_unique<CDialogGun>(MenuDlgSkin{&m_pictures, skin(), interfaceFont()},
                                            language, m_table, recoilFile());
    }
    // Counts exact matches, so that a test can check a message was reported exactly once and not
    // just at some point.
    int messagesOf(std::u16string_view text) const {
        int n = 0;
        for (const auto& m : m_messages.messages()) n += m == text ? 1 : 0;
        return n;
    }

    TempDir m_dir;
    RecordingMessageSink m_messages;
    // Declared after m_messages, so it is built after the recorder it routes to and torn down
    // before it.
    ScopedMessageSink m_sink{m_messages};
    PictureCache m_pictures;
    RecoilMacroTable m_table;
};

TEST_F(DialogGunTest, TakesTheMaskShapeAndAHoveredButtonTheOverLook) {
    auto dialog = makeDialog();
    // The dialog draws from this same cache, so the test compares against the very pictures the
    // dialog uses.
    const QImage& mask = m_pictures.picture(skin() / "gun_mask.jpg");
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(dialog->size(), mask.size());
    EXPECT_EQ(dialog->windowRegion(), toQRegion(windowRegionOf(mask)));
    // The top-left corner lies outside the mask, so the window region leaves it out.
    EXPECT_FALSE(dialog->windowRegion().contains(QPoint(0, 0))) << "the cut corner";
    EXPECT_FALSE(dialog->windowRegion().contains(QPoint(mask.width() - 1, mask.height() - 1)));
    EXPECT_TRUE(dialog->windowRegion().contains(QPoint(mask.width() / 2, mask.height() / 2)));

    // The edits sit at their rectangles: strength, repeat count, interval.
    const SkinLayout& layout = dialog->state().layout();
    for (int k = 0; k < kGunEditCount; ++k) {
        EXPECT_EQ(dialog->edit(k)->geometry(), toQRect(layout.editRect(k))) << k;
    }
    // The strength edit starts with value2[1] of the first weapon's record.
    EXPECT_EQ(dialog->edit(kStrengthEdit)->text(), QString::number(m_table.records[0].value2[1]));

    const QImage& normal = m_pictures.picture(skin() / "gun_normal.jpg");
    const QImage& over = m_pictures.picture(skin() / "gun_over.jpg");
    // Layout entry 1 is the close button; hovering over it should make entry 1 the hovered one.
    const QRect close = toQRect(layout.button(1));
    sendMouse(*dialog, QEvent::MouseMove, close.center());
    EXPECT_EQ(dialog->state().hovered(), 1);
    const QImage frame = dialog->render();
    // The top band of the button (above its caption) is the over picture's.
    int differsFromNormal = 0;
    // Only the top 6 rows are compared, since the caption is drawn over the lower part. Every
    // pixel must equal the over picture, and at least one must differ from the normal picture, or
    // the check would prove nothing.
    for (int y = close.top(); y < close.top() + 6; ++y) {
        for (int x = close.left(); x <= close.right(); ++x) {
            ASSERT_EQ(frame.pixel(x, y), over.pixel(x, y)) << x << "," << y;
            differsFromNormal += normal.pixel(x, y) != over.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differsFromNormal, 0) << "the over look must be visible";
    // Away from the button the frame is still the at-rest picture.
    EXPECT_EQ(frame.pixel(close.right() + 40, close.top() + 2),
              normal.pixel(close.right() + 40, close.top() + 2));
}

TEST_F(DialogGunTest, AMissingWeaponPictureIsAnnouncedOnceOverManyRepaints) {
    // Without Gun/1.jpg every paint finds the picture missing. Even so, five repaints must yield a
    // single message.
    std::filesystem::remove(skin() / "Gun" / "1.jpg");
    auto dialog = makeDialog();
    dialog->show();
    for (int i = 0; i < 5; ++i) {
        dialog->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(messagesOf(u"枪械图片丢失，未能对应!"), 1);
    dialog->hide();
}

TEST_F(DialogGunTest, WeaponListOpensBelowTheNameAndSwitchesTheWeapon) {
    auto dialog = makeDialog();
    // A known position lets the list's global position be computed from the dialog's mapping.
    dialog->move(100, 80);
    dialog->show();
    const SkinLayout& layout = dialog->state().layout();
    click(*dialog, centreOf(layout.button(kGunListButton)));
    QPointer<CMenuDlg> list = dialog->weaponList();
    ASSERT_TRUE(list);
    const SkinButton& name = layout.button(kGunNameButton);
    // The list's top-left sits just under the weapon name. For example, a name with top 50 and
    // height 20 puts the list at y 70 in dialog coordinates, before mapping to global.
    EXPECT_EQ(list->pos(), dialog->mapToGlobal(QPoint(name.left, name.top + name.height)));
    // A popup of the dialog, placed in the dialog's coordinates.
    EXPECT_EQ(list->windowType(), Qt::Popup);
    EXPECT_EQ(list->parentWidget(), dialog.get());
    EXPECT_EQ(list->placedInOwner().topLeft(), QPoint(name.left, name.top + name.height));
    const int rowHeight = list->menuGeometry().rowHeight();
    // The height is the lesser of the cap and one row per weapon. For example, 3 weapons with
    // 20-pixel rows give 60, unless kWeaponListHeight is smaller.
    EXPECT_EQ(list->size(), QSize(kWeaponListWidth, std::min(kWeaponListHeight, m_table.count * rowHeight)));

    const std::uint16_t typed = 42;
    // setText does not emit textEdited, so the signal is emitted by hand to make the dialog treat
    // the value as typed. Switching weapons then has to save it, as the read from disk below
    // checks.
    dialog->edit(kStrengthEdit)->setText(QString::number(typed));
    emit dialog->edit(kStrengthEdit)->textEdited(QString::number(typed));
    // y = 2 * rowHeight + 3 lands inside the third row, index 2.
    click(*list, QPoint(10, 2 * rowHeight + 3));  // row 3
    EXPECT_EQ(dialog->state().selectedWeapon(), 2);
    // The list goes away only after the click has returned, so the event loop is pumped until the
    // QPointer clears.
    EXPECT_TRUE(processUntil([&] { return list.isNull(); })) << "the list closes after a choice";
    EXPECT_EQ(dialog->state().buttonText(kGunNameButton), m_table.names[2]);

    RecoilMacroTable disk;
    // The cache is cleared so the read sees the file on disk and not cached values.
    ini::clearCache();
    ASSERT_TRUE(readRecoilMacros(recoilFile(), disk, 0));
    EXPECT_EQ(disk.records[0].value2[1], typed) << "the previous weapon kept its typed strength";
    dialog->hide();
}

TEST_F(DialogGunTest, AtTheScreensBottomTheWeaponListOpensAboveTheName) {
    auto dialog = makeDialog();
    const SkinLayout& layout = dialog->state().layout();
    const SkinButton& name = layout.button(kGunNameButton);
    // The name's bottom 40 pixels above the screen's: no room below for the list.
    const QRect screen(0, 0, 1280, 800);
    // For this test the dialog treats the given rectangle as the screen, which makes the placement
    // predictable.
    ScopedScreenArea area(screen);
    // screen.bottom() + 1 is 800. The dialog's y is 800 - 40 - (name.top + name.height), which
    // puts the name's bottom edge at y 760. For example, name.top + name.height = 70 gives y 690.
    dialog->move(100, screen.bottom() + 1 - 40 - (name.top + name.height));
    dialog->show();
    click(*dialog, centreOf(layout.button(kGunListButton)));
    QPointer<CMenuDlg> list = dialog->weaponList();
    ASSERT_TRUE(list);
    const QRect nameOnScreen(dialog->mapToGlobal(QPoint(name.left, name.top)), QSize(name.width, name.height));
    // No room below, so the list's bottom edge touches the name's top and the name stays visible.
    EXPECT_EQ(list->placedRect().bottom() + 1, nameOnScreen.top()) << "above the name, which stays in sight";
    EXPECT_EQ(list->placedRect().left(), nameOnScreen.left());
    EXPECT_GE(list->placedRect().top(), screen.top());
    dialog->hide();
}

TEST_F(DialogGunTest, EscapeClosesTheOpenWeaponListFirstAndThenTheDialog) {
    auto dialog = makeDialog();
    dialog->show();
    click(*dialog, centreOf(dialog->state().layout().button(kGunListButton)));
    ASSERT_TRUE(dialog->weaponListOpen());
    // The first Escape closes only the open list and leaves the dialog visible; the second ends
    // the dialog.
    const auto escape = [&] {
        // Escape reaches the dialog through the edit that has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog->edit(kStrengthEdit), &press);
    };
    escape();
    EXPECT_FALSE(dialog->weaponListOpen());
    EXPECT_TRUE(dialog->isVisible());
    escape();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DialogGunTest, EveryWeaponOfALongListCanBeChosen) {
    // Twenty weapons, named W1 to W20, need more rows than the capped list height shows, so the
    // list must scroll.
    m_table.count = 20;
    for (int i = 0; i < 20; ++i) {
        m_table.names[static_cast<std::size_t>(i)] = u"W" + fromUtf8(std::to_string(i + 1));
    }
    auto dialog = makeDialog();
    dialog->show();
    click(*dialog, centreOf(dialog->state().layout().button(kGunNameButton)));
    QPointer<CMenuDlg> list = dialog->weaponList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->height(), kWeaponListHeight);
    // Dragging pulls the rows with the pointer, and the press that dragged chooses nothing.
    const int rowHeight = list->menuGeometry().rowHeight();
    // The press is at y 300, and the pointer then moves up by three rows. This drag should make
    // row 3 the first one shown.
    const QPoint from(10, 300);
    const QPoint to(10, 300 - 3 * rowHeight);
    sendMouse(*list, QEvent::MouseMove, from);
    sendMouse(*list, QEvent::MouseButtonPress, from);
    // Built by hand because this is a move with the left button held, which sendMouse never
    // produces; this is what makes it a drag.
    QMouseEvent pull(QEvent::MouseMove, QPointF(to), list->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &pull);
    EXPECT_EQ(list->rowScroll().firstRow(), 3);
    sendMouse(*list, QEvent::MouseButtonRelease, to);
    ASSERT_TRUE(list) << "a drag keeps the list open";
    EXPECT_EQ(dialog->state().selectedWeapon(), 0);
    const QPoint bottom(10, list->height() - 2);
    // -120 per notch times 10 gives ten notches down, more than enough to reach the last scroll
    // position.
    QWheelEvent wheel(QPointF(bottom), list->mapToGlobal(QPointF(bottom)), QPoint(),
                      QPoint(0, -120 * 10), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(list->rowScroll().firstRow(), list->rowScroll().maxFirstRow());
    EXPECT_GT(list->rowScroll().firstRow(), 0);
    EXPECT_EQ(list->render().isNull(), false);
    // After scrolling to the end, the row near the list's bottom is the last weapon, index 19.
    click(*list, bottom);
    EXPECT_EQ(dialog->state().selectedWeapon(), 19) << "the last weapon, beyond row 13";
    dialog->hide();
}

TEST_F(DialogGunTest, AMissingLayoutFileEndsTheDialogAtOnce) {
    // With the English layout removed, language 1 finds no layout. The dialog flags this, reports
    // it once, and exec returns 0 at once without showing anything.
    std::filesystem::remove(skin() / "INI_EN" / "skin_gun_en.ini");
    auto dialog = makeDialog(1);
    EXPECT_TRUE(dialog->layoutMissing());
    EXPECT_EQ(messagesOf(u"找不到配置文件"), 1);
    EXPECT_EQ(dialog->exec(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

// --- The keyboard alone, and the screen reader's view ---

// A key as the window system delivers it: to the widget with the focus.
void pressKey(CDialogGun& dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Falls back to the dialog itself when no child widget holds the focus.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

// Identifies a drawn button of the Recoil layout by its entry number.
AccessId drawn(int entry) {
    return {AccessLayout::Recoil, entry};
}

// Gives "none", "button N" for Recoil layout entries or "edit N" otherwise, so a whole focus walk
// can be compared as strings.
std::string focusName(const CDialogGun& dialog) {
    const std::optional<AccessId> focus = dialog.focusedControl();
    if (!focus) return "none";
    return (focus->layout == AccessLayout::Recoil ? "button " : "edit ") + std::to_string(focus->entry);
}

TEST_F(DialogGunTest, TabWalksTheEditsAndTheDrawnButtonsWithTheRing) {
    auto dialog = makeDialog(1);
    dialog->show();
    dialog->edit(kStrengthEdit)->setFocus();
    ASSERT_EQ(dialog->focusedControl(), recoilEditId(kStrengthEdit));
    // The walk depends on whether the repeat edit is enabled. That follows the saved playback
    // mode, so both cycles are spelled out.
    const bool repeatOn = dialog->state().repeatEditEnabled();
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        pressKey(*dialog, Qt::Key_Tab);
        seen.push_back(focusName(*dialog));
    }
    // Reading order, wrapping: a greyed repeat count is passed over, the modes stop at the
    // chosen one.
    const std::vector<std::string> cycle =
        repeatOn ? std::vector<std::string>{"edit 2", "edit 3", "button 8", "button 1", "button 2", "button 3",
                                            "button 0", "button 6", "edit 1"}
                 : std::vector<std::string>{"edit 3", "button 9", "button 1", "button 2", "button 3", "button 0",
                                            "button 6", "edit 1"};
    std::vector<std::string> expected;
    // The ten presses are compared with the cycle repeated. With the 9-entry cycle, expected[9] is
    // cycle[0], "edit 2", which proves the walk wraps around.
    for (std::size_t i = 0; i < seen.size(); ++i) expected.push_back(cycle[i % cycle.size()]);
    EXPECT_EQ(seen, expected);
    // Shift+Tab goes back the same way, from an edit onto the drawn buttons.
    dialog->edit(kStrengthEdit)->setFocus();
    // Shift+Tab from the strength edit lands on the weapon list button. Keyboard focus then stays
    // on the dialog itself.
    pressKey(*dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dialog->focusedControl(), drawn(kGunListButton));
    EXPECT_EQ(dialog->focusWidget(), dialog.get()) << "no edit keeps the focus";

    // The ring along the focused button's edge, gone after a press of the mouse.
    pressKey(*dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(dialog->focusedControl(), drawn(0));
    pressKey(*dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(dialog->focusedControl(), drawn(3));
    const SkinButton& cancel = dialog->state().layout().button(3);
    // One pixel below the top edge of entry 3, at its horizontal centre, where the ring is drawn.
    const QPoint edge(cancel.left + cancel.width / 2, cancel.top + 1);
    // OR-ing in 0xFF000000 forces the alpha to opaque, so only the RGB part is compared with the
    // ring colour.
    EXPECT_EQ(dialog->render().pixel(edge) | 0xFF000000, focusRingColour());
    click(*dialog, centreOf(dialog->state().layout().button(13)));  // the hint: a press that does nothing
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->render().pixel(edge) | 0xFF000000, focusRingColour());
    pressKey(*dialog, Qt::Key_Right);  // the next key shows it again, where it was
    EXPECT_EQ(dialog->render().pixel(edge) | 0xFF000000, focusRingColour());
    dialog->hide();
}

TEST_F(DialogGunTest, SpaceAndEnterDoWhatAClickDoes) {
    // What clicks on the other playback mode and then Apply leave in the recoil file.
    const std::string fresh = readText(recoilFile());
    auto mouse = makeDialog();
    mouse->show();
    const SkinLayout& layout = mouse->state().layout();
    // Picks the playback mode that is not currently indicated, so that choosing it is a real
    // change.
    const int other = mouse->state().indicatorButton() == kGunHeldModeButton ? kGunRepeatModeButton
                                                                             : kGunHeldModeButton;
    click(*mouse, centreOf(layout.button(other)));
    ASSERT_EQ(mouse->state().indicatorButton(), other);
    const bool repeatAfterClick = mouse->edit(kRepeatEdit)->isEnabled();
    // Entry 2 is Apply. It ends the dialog with result 1 and writes the file, which must then
    // differ from the original.
    click(*mouse, centreOf(layout.button(2)));
    ASSERT_FALSE(mouse->isVisible());
    EXPECT_EQ(mouse->result(), 1);
    const std::string clicked = readText(recoilFile());
    ASSERT_TRUE(clicked != fresh);
    mouse.reset();

    // The same with keys, from the same start.
    {
        // Restores the original bytes, then clears the cache and rereads the table, so the
        // keyboard dialog starts exactly like the mouse one.
        std::ofstream out(recoilFile(), std::ios::binary | std::ios::trunc);
        out << fresh;
    }
    ini::clearCache();
    m_table = {};
    ASSERT_TRUE(readRecoilMacros(recoilFile(), m_table, 0));
    auto dialog = makeDialog();
    dialog->show();
    // The mode currently indicated. The arrow key then moves the focus toward the other mode
    // without choosing it.
    const int chosen = other == kGunHeldModeButton ? kGunRepeatModeButton : kGunHeldModeButton;
    dialog->focusControl(drawn(chosen));
    pressKey(*dialog, other == kGunHeldModeButton ? Qt::Key_Right : Qt::Key_Left);  // the arrows only move
    EXPECT_EQ(dialog->focusedControl(), drawn(other));
    EXPECT_NE(dialog->state().indicatorButton(), other);
    // Space chooses the focused mode, as a click would, and enables or disables the repeat edit
    // the same way.
    pressKey(*dialog, Qt::Key_Space);
    EXPECT_EQ(dialog->state().indicatorButton(), other);
    EXPECT_EQ(dialog->edit(kRepeatEdit)->isEnabled(), repeatAfterClick);
    EXPECT_TRUE(readText(recoilFile()) == fresh) << "a mode alone writes nothing";
    for (int i = 0; i < 2; ++i) pressKey(*dialog, Qt::Key_Tab);  // Close, Apply
    ASSERT_EQ(dialog->focusedControl(), drawn(2));
    pressKey(*dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 1);
    // Keyboard and mouse must leave byte-identical files.
    EXPECT_TRUE(readText(recoilFile()) == clicked) << "the file as the clicks left it";
}

TEST_F(DialogGunTest, TheWeaponListOpensChoosesAndClosesWithKeys) {
    auto dialog = makeDialog();
    dialog->show();
    dialog->focusControl(drawn(kGunListButton));
    pressKey(*dialog, Qt::Key_Return);
    ASSERT_TRUE(dialog->weaponListOpen());
    // Escape closes the list only; the focus stays on the weapon.
    pressKey(*dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->weaponListOpen());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusedControl(), drawn(kGunListButton));
    pressKey(*dialog, Qt::Key_Space);
    ASSERT_TRUE(dialog->weaponListOpen());
    QPointer<CMenuDlg> list = dialog->weaponList();
    // Three Down presses end on the third row, index 2.
    for (int i = 0; i < 3; ++i) pressKey(*dialog, Qt::Key_Down);  // rows 1, 2, 3
    pressKey(*dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->state().selectedWeapon(), 2);
    EXPECT_TRUE(processUntil([&] { return list.isNull(); }));
    EXPECT_EQ(dialog->focusedControl(), drawn(kGunListButton));
    // Without the list, Escape ends the dialog as ever.
    pressKey(*dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// The sink lambda captures nothing and reaches the test's vector through this pointer. It is set
// to null before the vector goes out of scope.
std::vector<std::pair<QAccessible::Event, QString>>* g_dialogEvents = nullptr;

TEST_F(DialogGunTest, AScreenReaderSeesTheFocusedButtonAndItsChanges) {
    installSkinDialogAccessibility();
    std::vector<std::pair<QAccessible::Event, QString>> events;
    g_dialogEvents = &events;
    // Records each event's type and the accessible name of its object.
    PageAccessNotifier::setSink([](QAccessibleEvent* e) {
        if (g_dialogEvents != nullptr && e->accessibleInterface() != nullptr) {
            g_dialogEvents->emplace_back(e->type(), e->accessibleInterface()->text(QAccessible::Name));
        }
    });
    auto dialog = makeDialog(1);
    dialog->show();
    notifySkinDialog(dialog.get());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(dialog.get());
    ASSERT_NE(box, nullptr);
    // Returns the first child of the dialog's accessible interface with that name, or null.
    const auto named = [&](const QString& name) -> QAccessibleInterface* {
        for (int i = 0; i < box->childCount(); ++i) {
            if (box->child(i)->text(QAccessible::Name) == name) return box->child(i);
        }
        return nullptr;
    };
    const SkinLayout& layout = dialog->state().layout();
    const QString held = QString::fromStdU16String(layout.button(kGunHeldModeButton).caption);
    QAccessibleInterface* mode = named(held);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->role(), QAccessible::RadioButton);
    EXPECT_TRUE(mode->state().focusable);
    // The weapon combo box is named "Weapon: " followed by the current weapon's name.
    QAccessibleInterface* weapon = named(QStringLiteral("Weapon: ") + QString::fromStdU16String(m_table.names[0]));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->role(), QAccessible::ComboBox);
    // The edits are named by their labels.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->edit(kIntervalEdit))->text(QAccessible::Name),
              QString::fromStdU16String(layout.button(12).caption));

    // The focus action and the keys: focused state, focus notice.
    mode->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(mode->state().focused);
    EXPECT_EQ(box->focusChild(), mode);
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair(QAccessible::Focus, held)), events.end());
    const bool wasChecked = mode->state().checked;
    events.clear();
    // If the focused mode is already checked, Space would change nothing. Left moves to the other
    // mode first, and Space then checks it, so a state change is always announced.
    pressKey(*dialog, wasChecked ? Qt::Key_Left : Qt::Key_Space);
    if (wasChecked) pressKey(*dialog, Qt::Key_Space);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.first == QAccessible::StateChanged; }));
    // Unhooks both the pointer and the sink before the local vector is destroyed.
    g_dialogEvents = nullptr;
    PageAccessNotifier::setSink({});
    dialog->hide();
}

using RecoilWindowTest = WindowFixture;

TEST_F(RecoilWindowTest, TheMacroPageEntryOpensTheDialogAndExitOrRemovalEndsItFirst) {
    // Pass 0 ends the dialog with the exit command; pass 1 ends it with a removal notice for the
    // session's device.
    for (int ending = 0; ending < 2; ++ending) {
        CKVR_GMouseDlg& window = makeWindow();
        ASSERT_TRUE(window.OnInitDialog());
        window.show();
        auto& pages = dynamic_cast<MainPageView&>(window.pageView());
        pages.showPage(2);
        const std::string before = readText(m_dir.path() / "skins" / "config" / "PUBG.dat");
        const int notices = m_mouse.closingNoticeCount();
        QPointer<CDialogGun> seen;
        // Queued before the press, because the press opens the dialog modally and returns only
        // when the dialog ends. The timer therefore fires inside the dialog's loop, where it finds
        // the dialog and ends it.
        QTimer::singleShot(0, &window, [&] {
            seen = window.findChild<CDialogGun*>();
            ASSERT_TRUE(seen);
            EXPECT_TRUE(seen->isVisible());
            if (ending == 0) {
                window.OnCommand(ID_EXIT_DRIVER_EN);
            } else {
                window.OnDeviceChange({DeviceNoticeKind::Removal, m_session->link().devicePath()});
            }
        });
        const QPoint entry = centreOf(window.layouts().macro.button(13));
        sendMouse(window, QEvent::MouseMove, entry);
        sendMouse(window, QEvent::MouseButtonPress, entry);  // returns when the dialog ended
        EXPECT_TRUE(window.isEnded()) << ending;
        EXPECT_TRUE(seen.isNull()) << "the dialog is gone";
        // Exiting sends exactly one closing notice, while removal sends none.
        EXPECT_EQ(m_mouse.closingNoticeCount() - notices, ending == 0 ? 1 : 0);
        EXPECT_EQ(readText(m_dir.path() / "skins" / "config" / "PUBG.dat"), before)
            << "ending the dialog writes nothing";
        // Each pass builds a fresh window, so the old one is dropped first.
        dropWindow();
    }
}

}  // namespace
}  // namespace gm::test

/*
 * Tests the warning box, the menu table and owner-drawn menu, and the edit helper. WarningDlgState
 * is checked as plain hit testing over a hand-built three-entry layout. WarningDlg is checked
 * through exec, with its input queued by a zero-delay timer so that it arrives inside the modal
 * loop. KvrMenuTable is checked for its measuring, gradient and capacity rules, and CKvrMenu for
 * taking over a loaded template and drawing it. CEditHelper is checked for the end notices it
 * sends its parent.
 */
#include <vector>

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "dialogs/kvr_menu_table.h"
#include "dialogs/qt/edit_helper.h"
#include "dialogs/qt/kvr_menu.h"
#include "dialogs/qt/warning_dlg.h"
#include "platform/qt/font_setup.h"
#include "qt/shell_test_support.h"
#include "skin/qt/picture_cache.h"

namespace gm::test {
namespace {

// OK covers x 20 to 99 and y 100 to 129, and Cancel covers x 120 to 199. The third entry is the
// warning text, which is not a button.
SkinLayout warningLayout() {
    SkinLayout layout;
    layout.buttons.resize(3);
    layout.buttons[0] = SkinButton{u"", 20, 100, 80, 30, u"OK", u""};
    layout.buttons[1] = SkinButton{u"", 120, 100, 80, 30, u"Cancel", u""};
    layout.buttons[2] = SkinButton{u"", 20, 20, 180, 60, u"Warning", u""};
    return layout;
}

void sendMouse(QWidget& w, QEvent::Type type, QPoint pos) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

TEST(WarningDlgStateTest, HoverAndResultFollowTheTwoButtons) {
    WarningDlgState state(warningLayout());
    struct Case {
        QPoint at;
        std::int32_t hovered;
        int result;
    };
    // The points probe the edges. (99,129) is still inside OK, (100,105) falls between the two
    // buttons, and the text area counts as no area.
    const Case cases[] = {
        {{25, 105}, kWarningOk, kWarningOk},      {{99, 129}, kWarningOk, kWarningOk},
        {{100, 105}, kWarningNoArea, 0},          {{125, 110}, kWarningCancel, kWarningCancel},
        {{50, 40}, kWarningNoArea, 0},            // the warning text
        {{5, 5}, kWarningNoArea, 0},
    };
    for (const Case& c : cases) {
        state.mouseMove(c.at.x(), c.at.y());
        EXPECT_EQ(state.hovered(), c.hovered) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(state.releaseResult(), c.result);
    }
    // A layout without entries (missing file) has nothing to hit.
    WarningDlgState empty{SkinLayout{}};
    EXPECT_FALSE(empty.mouseMove(25, 105));
    EXPECT_EQ(empty.releaseResult(), 0);
}

class WarningDlgTest : public ::testing::Test {
protected:
    void SetUp() override { qtApp(); }
    // exec blocks, so the click is queued to run inside its loop. If the box is still open
    // afterwards, it is rejected and the result negated. For example, a click on the text gives
    // -kWarningCancel, which tells "closed by the click" apart from "closed otherwise".
    int clickAt(QPoint at) {
        WarningDlg dlg(warningLayout(), m_pictures, m_dir.path(), interfaceFont());
        int result = -1;
        bool stillOpen = false;
        QTimer::singleShot(0, &dlg, [&] {
            sendMouse(dlg, QEvent::MouseMove, at);
            sendMouse(dlg, QEvent::MouseButtonPress, at);
            sendMouse(dlg, QEvent::MouseButtonRelease, at);
            stillOpen = dlg.isVisible();
            if (stillOpen) dlg.reject();  // as the window manager's close would
        });
        result = dlg.exec();
        return stillOpen ? -result : result;
    }
    TempDir m_dir;  // no pictures: the box still works, only unpainted
    PictureCache m_pictures;
};

TEST_F(WarningDlgTest, ButtonsEndTheBoxOtherAreasDoNot) {
    EXPECT_EQ(clickAt({30, 110}), kWarningOk);
    EXPECT_EQ(clickAt({150, 110}), kWarningCancel);
    // A click on the text or outside both buttons leaves it open; closing it otherwise is
    // the cancel result.
    EXPECT_EQ(clickAt({60, 40}), -kWarningCancel);
    EXPECT_EQ(clickAt({2, 2}), -kWarningCancel);
}

// The box with the keyboard alone: Enter and Space take the focused button (OK first),
// Tab, Shift+Tab and the arrows move between the two once the ring shows, Escape cancels.
TEST_F(WarningDlgTest, TheKeyboardAnswersTheBox) {
    const struct {
        std::vector<int> keys;  // Qt::Key values; Shift+Tab as Key_Backtab
        int result;
    } cases[] = {
        {{Qt::Key_Return}, kWarningOk},
        {{Qt::Key_Space}, kWarningOk},
        {{Qt::Key_Tab, Qt::Key_Return}, kWarningOk},  // the first key shows the ring on OK
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter}, kWarningCancel},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Space}, kWarningOk},
        {{Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Return}, kWarningCancel},
        {{Qt::Key_Escape}, kWarningCancel},
    };
    for (const auto& c : cases) {
        WarningDlg dlg(warningLayout(), m_pictures, m_dir.path(), interfaceFont());
        bool ringShown = false;
        QTimer::singleShot(0, &dlg, [&] {
            for (const int key : c.keys) {
                const Qt::KeyboardModifiers mods = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
                QKeyEvent press(QEvent::KeyPress, key, mods);
                QCoreApplication::sendEvent(&dlg, &press);
                // Records whether the ring was ever shown. The single-key cases end the box
                // without showing it, which is why only multi-key cases expect true.
                ringShown = ringShown || dlg.state().ringShown();
                // Once a key has closed the box, the remaining keys are skipped. Otherwise the
                // reject below ends exec.
                if (!dlg.isVisible()) return;
            }
            dlg.reject();
        });
        EXPECT_EQ(dlg.exec(), c.result) << c.keys.size() << " keys";
        EXPECT_EQ(ringShown, c.keys.size() > 1) << c.keys.size() << " keys";
    }
}

TEST(KvrMenuTableTest, MeasuresEightPixelsACharacterAndSeparatorsOneHigh) {
    // Eight pixels per character and 20 high: "Delete" has 6 characters, giving 48. The
    // 7-character text with trailing spaces gives 56, a separator is 0 by 1, and "Sub" gives 24.
    EXPECT_EQ(KvrMenuTable::measure(u"Delete", 32771), (MenuItemSize{48, 20}));
    EXPECT_EQ(KvrMenuTable::measure(u"", kSeparatorItemId), (MenuItemSize{0, 1}));
    EXPECT_EQ(KvrMenuTable::measure(u"显示窗口   ", 32837), (MenuItemSize{56, 20}));
    EXPECT_EQ(KvrMenuTable::measure(u"Sub", kSubmenuItemId), (MenuItemSize{24, 20}));
}

TEST(KvrMenuTableTest, GradientGrowsInWholeStepsFromBlueToCyan) {
    EXPECT_EQ(KvrMenuTable::gradientLine(0, 18), (Rgb{0, 0, 255}));
    EXPECT_EQ(KvrMenuTable::gradientLine(1, 18), (Rgb{0, 14, 255}));   // 255 / 18 = 14
    // 17 steps of 14 give 238.
    EXPECT_EQ(KvrMenuTable::gradientLine(17, 18), (Rgb{0, 238, 255}));
    // Zero lines gives the starting blue, with no division by zero.
    EXPECT_EQ(KvrMenuTable::gradientLine(0, 0), (Rgb{0, 0, 255}));
}

TEST(KvrMenuTableTest, CommandIndexesCountOnlyCommandsAndTheTableStopsAtFifty) {
    KvrMenuTable table;
    // add returns the position in the table. index counts only commands, so Delete gets 0 and
    // Rename gets 1, while the submenu and the separator do not count.
    EXPECT_EQ(table.add(u"Popup", kSubmenuItemId), 0);
    EXPECT_EQ(table.add(u"Delete", 32771), 1);
    EXPECT_EQ(table.add(u"", kSeparatorItemId), 2);
    EXPECT_EQ(table.add(u"Rename", 32772), 3);
    EXPECT_EQ(table.entry(1).index, 0);
    EXPECT_EQ(table.entry(3).index, 1);
    EXPECT_EQ(table.entry(3).id, 32772);
    EXPECT_EQ(table.commandCounter(), 2);
    // The table is filled up to kCapacity. The next add returns -1 and leaves the count unchanged,
    // and out-of-range entries return empty text.
    for (int i = table.count(); i < KvrMenuTable::kCapacity; ++i) {
        EXPECT_GE(table.add(u"x", 100 + i), 0);
    }
    EXPECT_EQ(table.add(u"one too many", 999), -1);
    EXPECT_EQ(table.count(), KvrMenuTable::kCapacity);
    EXPECT_TRUE(table.entry(KvrMenuTable::kCapacity).text.empty());
    EXPECT_TRUE(table.entry(-1).text.empty());
}

TEST(KvrMenuTest, TakesOverEveryItemAndReportsTheChosenCommand) {
    qtApp();
    // The template nests Delete, a separator and a More submenu holding Rename. The table lists
    // them depth-first as five entries, and Rename is the second command, index 1.
    const MenuTemplate resource{
        166,
        {{kSubmenuItemId, u"Macro",
          {{32771, u"Delete", {}}, {kSeparatorItemId, u"", {}}, {kSubmenuItemId, u"More", {{32773, u"Rename", {}}}}}}}};
    CKvrMenu menu;
    menu.LoadMenu(resource);
    menu.ChangeToOwnerDraw(menu.root());
    const KvrMenuTable& items = menu.items();
    ASSERT_EQ(items.count(), 5);
    EXPECT_EQ(items.entry(0).id, kSubmenuItemId);
    EXPECT_EQ(items.entry(1).text, u"Delete");
    EXPECT_EQ(items.entry(2).id, kSeparatorItemId);
    EXPECT_EQ(items.entry(3).id, kSubmenuItemId);
    EXPECT_EQ(items.entry(4).id, 32773);
    EXPECT_EQ(items.entry(4).index, 1);

    // The root holds one item, so only position 0 has a popup.
    QMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);
    popup->adjustSize();
    const QList<QAction*> actions = popup->actions();
    ASSERT_EQ(actions.size(), 3);
    // The action heights follow measure: 20 for a command and 1 for the separator.
    EXPECT_EQ(popup->actionGeometry(actions[0]).height(), 20);
    EXPECT_GE(popup->actionGeometry(actions[0]).width(), 48);
    EXPECT_EQ(popup->actionGeometry(actions[1]).height(), 1);

    std::vector<int> chosen;
    QObject::connect(&menu, &CKvrMenu::command, [&](int id) { chosen.push_back(id); });
    // Triggering the action reports its id through the command signal.
    actions[0]->trigger();
    EXPECT_EQ(chosen, std::vector<int>{32771});
}

TEST(KvrMenuTest, DrawsSelectedItemsWithTheGradientAndOthersInTheMenuColour) {
    qtApp();
    CKvrMenu menu;
    menu.LoadMenu(MenuTemplate{157, {{kSubmenuItemId, u"Menu_Tray", {{32801, u"Show Window", {}}, {32800, u"Exit Driver", {}}}}}});
    menu.ChangeToOwnerDraw(menu.root());
    QMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // The second action is made active so that it is drawn selected with the gradient, while the
    // first keeps the plain menu colour.
    popup->setActiveAction(popup->actions()[1]);
    popup->adjustSize();
    const QImage shot = popup->grab().toImage();
    const QRect first = popup->actionGeometry(popup->actions()[0]);
    const QRect second = popup->actionGeometry(popup->actions()[1]);
    // Left of the text, which starts 10 pixels in.
    EXPECT_EQ(shot.pixelColor(first.left() + 4, first.center().y()), QColor(0, 120, 153));
    EXPECT_EQ(shot.pixelColor(second.left(), second.top()), QColor(0, 0, 0));  // the frame
    const QColor top = shot.pixelColor(second.left() + 4, second.top() + 1);
    const QColor bottom = shot.pixelColor(second.left() + 4, second.bottom() - 1);
    // The selected item starts at pure blue just under its frame and is near cyan by the bottom
    // line.
    EXPECT_EQ(top, QColor(0, 0, 255));
    EXPECT_EQ(bottom.blue(), 255);
    EXPECT_GT(bottom.green(), 200);
}

class EditHelperTest : public ::testing::Test {
protected:
    void SetUp() override { qtApp(); }
};

// The list side: records the notices its editor sends.
class RecordingList : public QWidget {
public:
    std::vector<bool> ends;
    // Keeps the commit flag of each end notice and accepts the event.
    bool event(QEvent* e) override {
        if (e->type() == EditEndEvent::eventType()) {
            ends.push_back(static_cast<EditEndEvent*>(e)->commit());
            return true;
        }
        return QWidget::event(e);
    }
};

TEST_F(EditHelperTest, EnterCommitsEscapeCancelsFocusLossCommits) {
    RecordingList list;
    auto* edit = new CEditHelper(&list);
    std::vector<bool> signalled;
    QObject::connect(edit, &CEditHelper::editEnded, [&](bool commit) { signalled.push_back(commit); });
    // Return and Enter commit, Escape cancels and A sends nothing; the focus loss below then
    // commits. That yields true, true, false, true, and the signal must report the same.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_A}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
        EXPECT_TRUE(key == Qt::Key_A || press.isAccepted());  // never reaches the dialog
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &release);
    }
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &focusOut);
    EXPECT_EQ(list.ends, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(signalled, list.ends);
    // Pins the notice's numeric value.
    EXPECT_EQ(WM_EDIT_END, 34881);
}

TEST_F(EditHelperTest, AListMayDeleteItsEditorWhileHandlingTheNotice) {
    class DeletingList : public QWidget {
    public:
        QWidget* editor = nullptr;
        bool event(QEvent* e) override {
            if (e->type() == EditEndEvent::eventType()) {
                // The list deletes the editor while handling the notice. The test passes if
                // Escape's press and release both complete with the editor gone.
                delete editor;
                editor = nullptr;
                return true;
            }
            return QWidget::event(e);
        }
    } list;
    auto* edit = new CEditHelper(&list);
    list.editor = edit;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &release);
    EXPECT_EQ(list.editor, nullptr);
}

}  // namespace
}  // namespace gm::test

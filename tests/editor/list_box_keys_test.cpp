#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <vector>

#include "editor/qt/list_box_xi.h"
#include "skin/page_test_host.h"

namespace gm::test {
namespace {

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

// The keys that stand in for the mouse on a list: F2 as a double click, Enter as a click
// on the current row, the menu key and Shift+F10 as the right button's release.
TEST(ListBoxKeysTest, KeysDoWhatTheMouseDoesOnTheCurrentRow) {
    pagesApp();
    CListBoxXI list(ListBoxKind::LedDetail);
    list.resize(200, 200);
    for (int i = 0; i < 3; ++i) list.AddItem(QStringLiteral("row %1").arg(i), -1);
    std::vector<int> doubled;
    std::vector<int> chosen;
    std::vector<int> menu;
    QObject::connect(&list, &CListBoxXI::rowDoubleClicked, [&](int row) { doubled.push_back(row); });
    QObject::connect(&list, &CListBoxXI::rowChosen, [&](int row) { chosen.push_back(row); });
    QObject::connect(&list, &CListBoxXI::rightButtonReleased, [&](int row, QPoint) { menu.push_back(row); });

    press(&list, Qt::Key_F2);  // no current row: nothing to edit
    EXPECT_TRUE(doubled.empty());
    list.setCurrentRow(0);
    press(&list, Qt::Key_Down);  // the arrows choose as before
    EXPECT_EQ(chosen, std::vector<int>{1});
    press(&list, Qt::Key_F2);
    EXPECT_EQ(doubled, std::vector<int>{1});
    press(&list, Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<int>{1, 1}));
    press(&list, Qt::Key_Menu);
    press(&list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(menu, (std::vector<int>{1, 1}));
    // F10 alone and Ctrl+F2 are not the list's.
    press(&list, Qt::Key_F10);
    press(&list, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(menu.size(), 2u);
    EXPECT_EQ(doubled.size(), 1u);
}

}  // namespace
}  // namespace gm::test

/*
 * Tests the macro page's Qt widgets: CListBoxXI on its own (row styles, the in-place editor's
 * opening and end, where the keyboard focus goes), then MacroPage attached to a main page view
 * with the generated skin. The page tests check that list and field geometry follow the skin
 * layout, that list rows mirror the editor's rows, and that edits, menus and popups change the
 * session's macros and group files. Events are sent synchronously with sendEvent; the in-place
 * editor is deleted later, so tests flush deferred deletes between cases. Choosing a macro goes
 * through the lists, by emitting rowChosen as a click does.
 */
#include <gtest/gtest.h>

#include "platform/qt/screen_area.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "dialogs/qt/button_menu_popups.h"
#include "editor/editor_menus.h"
#include "editor/list_row_look.h"
#include "editor/qt/list_box_xi.h"
#include "editor/qt/macro_page.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/message_sink.h"
#include "skin/page_test_host.h"
#include "skin/qt/main_page_view.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the skin's resources are registered from
// this function at file scope.
static void initResources() {
    Q_INIT_RESOURCE(gmouse);
}

namespace gm::test {
namespace {

// A press and its release, both delivered at once to the given widget.
void key(QWidget* target, Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(200, 200);
        for (int i = 0; i < 3; ++i) {
            // Rows 0 to 2 get styles 0, -1 and 2: row 1's style is -1.
            list.AddItem(QStringLiteral("row %1").arg(i), i == 1 ? -1 : i);
        }
    }
    // Declared before list, so the application exists before the list widget is built.
    QApplication& m_app = pagesApp();
    CListBoxXI list{ListBoxKind::EventList};
};

TEST_F(ListBoxTest, RowsKeepTheirStyles) {
    // InsertItem returns the index the row went to. Afterwards the rows are "row 0", "new", "row
    // 1", "row 2", so index 2 now holds style -1.
    EXPECT_EQ(list.InsertItem(1, QStringLiteral("new"), 5), 1);
    EXPECT_EQ(list.GetItemStyle(1), 5);
    EXPECT_EQ(list.GetItemStyle(2), -1);
    list.DeleteItem(1);
    EXPECT_EQ(list.rowText(1), QStringLiteral("row 1"));
    // An index past the rows gives style -1.
    EXPECT_EQ(list.GetItemStyle(9), -1);
    // An index past the end appends: three rows remain after the delete, so it lands at 3.
    EXPECT_EQ(list.InsertItem(99, QStringLiteral("end"), 3), 3);
    ListImageList icons;
    icons.iconSize = QSize(16, 24);
    list.SetImageList(&icons);
    // With 24-pixel icons the row is at least 28 high, or the font's height if that is larger.
    EXPECT_EQ(list.rowHeight(), std::max(list.fontMetrics().height(), 28));
    list.ResetItems();
    EXPECT_EQ(list.count(), 0);
}

// Enter, losing focus and EndEdit(true) commit; Escape cancels; typing the row's own text emits no
// rowEdited.
TEST_F(ListBoxTest, InPlaceEditCommitsOrCancels) {
    struct Case {
        const char* name;
        QString typed;
        std::function<void(CListBoxXI&, CEditHelper*)> end;
        bool committed;
    };
    const Case cases[] = {
        {"enter", QStringLiteral("changed"), [](CListBoxXI&, CEditHelper* e) { key(e, Qt::Key_Return); }, true},
        {"escape", QStringLiteral("changed"), [](CListBoxXI&, CEditHelper* e) { key(e, Qt::Key_Escape); }, false},
        {"focus", QStringLiteral("changed"),
         [](CListBoxXI&, CEditHelper* e) {
             QFocusEvent out(QEvent::FocusOut);
             QCoreApplication::sendEvent(e, &out);
         },
         true},
        {"scroll", QStringLiteral("changed"), [](CListBoxXI& l, CEditHelper*) { l.EndEdit(true); }, true},
        {"same text", QStringLiteral("row 2"), [](CListBoxXI&, CEditHelper* e) { key(e, Qt::Key_Return); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.ResetItems();
        for (int i = 0; i < 3; ++i) list.AddItem(QStringLiteral("row %1").arg(i), i);
        std::vector<int> edited;
        const auto connection = QObject::connect(&list, &CListBoxXI::rowEdited,
                                                 [&](int row, const QString&) { edited.push_back(row); });
        list.setCurrentRow(2);
        // BeginEdit alone opens nothing; the edit character opens the editor on the current row
        // with all its text selected.
        list.BeginEdit();  // without the character nothing opens
        EXPECT_EQ(list.editor(), nullptr);
        list.sendEditCharacter();
        CEditHelper* editor = list.editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(list.editedRow(), 2);
        EXPECT_EQ(editor->text(), QStringLiteral("row 2"));
        EXPECT_EQ(editor->selectedText(), QStringLiteral("row 2"));
        editor->setText(c.typed);
        c.end(list, editor);
        EXPECT_EQ(list.editor(), nullptr);
        EXPECT_EQ(list.editedRow(), -1);
        // The focus the closed editor loses afterwards commits nothing.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(editor, &out);
        EXPECT_EQ(list.rowText(2), c.committed ? c.typed : QStringLiteral("row 2"));
        // The row keeps its style through the edit.
        EXPECT_EQ(list.GetItemStyle(2), 2);
        EXPECT_EQ(edited, c.committed ? std::vector<int>{2} : std::vector<int>{});
        if (c.committed) {
            EXPECT_EQ(list.currentRow(), 2);
        }
        QObject::disconnect(connection);
        // Flushing deferred deletes destroys the closed editor before the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A menu command chosen with Enter opens the editor on the key's press: the key's
// release then comes up in the editor, which must not take it for its own Enter. When an
// edit ends, the keyboard stays on the list instead of going on to the next control.
TEST(ListBoxEditKeysTest, TheEnterThatOpenedTheEditorDoesNotEndItAndTheFocusStaysOnTheList) {
    pagesApp();
    QWidget window;
    // Controls before and after the list: the editor, made last, comes last in the chain.
    auto* before = new QLineEdit(&window);
    auto* list = new CListBoxXI(ListBoxKind::MacroList, &window);
    auto* next = new QLineEdit(&window);
    before->setGeometry(0, 0, 200, 30);
    list->setGeometry(0, 40, 200, 200);
    next->setGeometry(0, 250, 200, 30);
    for (int i = 0; i < 3; ++i) list->AddItem(QStringLiteral("row %1").arg(i), i);
    window.show();
    QApplication::setActiveWindow(&window);
    list->setFocus();
    QCoreApplication::processEvents();
    // Where the platform gives no window focus, the focus checks below cannot hold.
    ASSERT_TRUE(list->hasFocus()) << "the platform gives no focus";
    std::vector<QString> edited;
    QObject::connect(list, &CListBoxXI::rowEdited, [&](int, const QString& text) { edited.push_back(text); });

    struct Case {
        const char* name;
        QString typed;
        Qt::Key end;
        QString after;
    };
    const Case cases[] = {
        {"renamed", QStringLiteral("renamed"), Qt::Key_Return, QStringLiteral("renamed")},
        {"unchanged", QStringLiteral("renamed"), Qt::Key_Return, QStringLiteral("renamed")},
        {"cancelled", QStringLiteral("other"), Qt::Key_Escape, QStringLiteral("renamed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->setCurrentRow(1);
        list->sendEditCharacter();  // what the menu command does on Enter's press
        CEditHelper* editor = list->editor();
        ASSERT_NE(editor, nullptr);
        QCoreApplication::processEvents();
        // Enter's release comes to the editor without its press, as after a menu command chosen
        // with Enter.
        QKeyEvent menuEnterUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &menuEnterUp);
        EXPECT_EQ(list->editor(), editor) << "ended by a release whose press it never had";
        editor->setText(c.typed);
        key(editor, c.end);
        EXPECT_EQ(list->editor(), nullptr);
        EXPECT_EQ(list->rowText(1), c.after);
        // Focus is checked after the editor is destroyed, since its deletion could move the
        // keyboard on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(list->hasFocus()) << "the keyboard went to another control: "
                                      << (before->hasFocus() || next->hasFocus());
    }
    EXPECT_EQ(edited, std::vector<QString>{QStringLiteral("renamed")});
}

// The macro page in a page view with the generated skin: its widgets over the editor.
class MacroPageTest : public ::testing::Test {
protected:
    MacroPageTest() {
        // Resources are registered before the view loads the skin.
        initResources();
        view = std::unique_ptr<PageView>(makeMainPageView(host));
        page = std::make_unique<MacroPage>(host, host.session());
        page->attach(static_cast<MainPageView&>(*view));
        // The page runs these startup steps before any test uses it.
        for (const int step : {16, 18, 24, 25}) page->runStartupStep(step);
    }
    MainPageView& mainView() { return static_cast<MainPageView&>(*view); }
    Session& session() { return host.session(); }

    // Shows macro m of group g through the lists, as the user's clicks do.
    void choose(int g, int m) {
        page->editor().setExpanded(g, true);
        page->editor().RebuildMacroList();
        const auto& rows = page->editor().macroRowTable();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].isGroup && rows[i].group == g && rows[i].macro == m) {
                emit page->macroList()->rowChosen(static_cast<int>(i));
                return;
            }
        }
        FAIL();
    }

    PageTestHost host;
    std::unique_ptr<PageView> view;
    std::unique_ptr<MacroPage> page;
};

TEST_F(MacroPageTest, EnteringThePageShowsTheListsAtTheLayoutRectangles) {
    ASSERT_NE(page->macroList(), nullptr);
    // The lists stay hidden until the macro page is shown.
    EXPECT_FALSE(page->macroList()->isVisibleTo(host.window()));
    mainView().showPage(kPageMacro);
    const SkinLayout& layout = host.layouts().macro;
    const SkinRect r = layout.displayRect(2);
    EXPECT_TRUE(page->eventList()->isVisibleTo(host.window()));
    EXPECT_EQ(page->eventList()->geometry(), QRect(r.left, r.top, r.width(), r.height()));
    const SkinRect e = layout.editRect(2);
    EXPECT_EQ(page->repeatField()->geometry(), QRect(e.left, e.top, e.width(), e.height()));
    // With every group folded, the macro list holds one row per group.
    EXPECT_EQ(page->macroList()->count(), session().groups().count);
    EXPECT_EQ(page->macroList()->GetItemStyle(0), 0);
    EXPECT_FALSE(page->macroIcons().icons.at(0).isNull());
    EXPECT_EQ(page->macroIcons().icons.size(), 3u);
    EXPECT_EQ(page->eventIcons().icons.size(), 6u);

    mainView().showPage(kPageMain);
    EXPECT_FALSE(page->eventList()->isVisibleTo(host.window()));
    // Leaving the page hides the lists and empties the macro list.
    EXPECT_EQ(page->macroList()->count(), 0);
}

TEST_F(MacroPageTest, ListsShowTheEditorsRowsAndSelections) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    const MacroEditor& editor = page->editor();
    ASSERT_FALSE(editor.eventRows().empty());
    ASSERT_EQ(page->eventList()->count(), static_cast<int>(editor.eventRows().size()));
    // Each list row carries its editor row's text and style.
    for (int i = 0; i < page->eventList()->count(); ++i) {
        const ListRow& row = editor.eventRows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(page->eventList()->rowText(i),
                  QString::fromUtf16(row.text.data(), static_cast<qsizetype>(row.text.size())));
        EXPECT_EQ(page->eventList()->GetItemStyle(i), row.style);
    }
    // Assistive technology reads the rows as the lists give them, with what the icons show.
    QAccessibleInterface* events = QAccessible::queryAccessibleInterface(page->eventList());
    ASSERT_NE(events, nullptr);
    ASSERT_GT(events->childCount(), 1);
    EXPECT_EQ(events->child(0)->text(QAccessible::Name),
              QString::fromStdU16String(listRowSpokenText(ListRowKind::EventList, editor.eventRows()[0].style,
                                                          editor.eventRows()[0].text, session().uiLanguage())));
    // Row 1 is a pause row, so its spoken name starts with "Pause ".
    EXPECT_TRUE(events->child(1)->text(QAccessible::Name).startsWith(QStringLiteral("Pause ")));
    EXPECT_EQ(page->eventList()->currentRow(), 0);
    EXPECT_EQ(page->macroList()->currentRow(), editor.macroRowSelected());
    // The repeat field is enabled unless either low bit of the macro's play mode is set.
    EXPECT_TRUE(page->repeatField()->isEnabled() ||
                (session().macroTable().records[0].playMode & 3) != 0);
}

TEST_F(MacroPageTest, PauseEditedInPlaceReachesTheGroupFile) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    CListBoxXI* events = page->eventList();
    ASSERT_GE(events->count(), 2);
    // The key-value menu's Modify on the first pause row.
    page->editor().contextMenuAt(EditorList::EventList, 1);
    page->editor().runEventCommand(ID_MODIFY_EVENT);
    ASSERT_NE(events->editor(), nullptr);
    EXPECT_EQ(events->editedRow(), 1);
    events->editor()->setText(QStringLiteral("    321ms"));
    key(events->editor(), Qt::Key_Return);
    EXPECT_EQ(session().macroTable().records[0].delayAfter[0], 321);
    EXPECT_EQ(events->rowText(1), QStringLiteral("    321ms"));
    const GroupList& groups = session().groups();
    Macro stored;
    // The new pause is also written to the group's file, not only kept in the session.
    ASSERT_TRUE(readMacroAt(*groupFilePath(session().folders().macro.macroFolder, groups.names[0]), 0,
                            session().uiLanguage(), stored));
    EXPECT_EQ(stored.delayAfter[0], 321);
}

TEST_F(MacroPageTest, RepeatFieldTakesDigitsAndItsNumberWhenTheEditEnds) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    page->editor().setPlaybackMode(0);
    QLineEdit* field = page->repeatField();
    ASSERT_TRUE(field->isEnabled());
    // Selecting all first makes each typed text replace the field's contents.
    const auto type = [&](const QString& text) {
        field->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    };
    const auto backspaceAll = [&] {
        field->selectAll();
        key(field, Qt::Key_Backspace);
    };
    // Clearing 30 and typing 5 is 5; while typing nothing is corrected or stored.
    type(QStringLiteral("30"));
    key(field, Qt::Key_Return);
    // Return ends the edit and stores 30.
    EXPECT_EQ(session().macroTable().records[0].repeatCount, 30);
    backspaceAll();
    EXPECT_EQ(field->text(), QString());
    type(QStringLiteral("5"));
    // Typing alone stores nothing: the macro still holds 30 until Return.
    EXPECT_EQ(session().macroTable().records[0].repeatCount, 30);
    key(field, Qt::Key_Return);
    EXPECT_EQ(session().macroTable().records[0].repeatCount, 5);
    // Letters are not taken; 0 and an empty field become 1 when the edit ends.
    type(QStringLiteral("1bc"));
    // The letters are refused, so only "1" is left.
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    for (const QString& text : {QStringLiteral("0"), QString()}) {
        if (text.isEmpty()) backspaceAll(); else type(text);
        EXPECT_EQ(field->text(), text);
        key(field, Qt::Key_Return);
        // Both "0" and an empty field become 1 when Return ends the edit.
        EXPECT_EQ(field->text(), QStringLiteral("1"));
        EXPECT_EQ(session().macroTable().records[0].repeatCount, 1);
    }
    type(QStringLiteral("70000"));
    key(field, Qt::Key_Return);
    // 70000 is above the largest count, so it becomes 65535.
    EXPECT_EQ(field->text(), QStringLiteral("65535"));
    EXPECT_EQ(session().macroTable().records[0].repeatCount, 65535);
}

TEST_F(MacroPageTest, RightClickBelowTheRowsOffersOnlyWhatNeedsNoRow) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    const int selected = page->editor().macroListSelection();
    std::vector<int> ids;
    for (QAction* action : page->macroListSpaceMenu().GetSubMenu(0)->actions()) {
        ids.push_back(action->property("kvrCommand").toInt());
    }
    // The menu for the space below the rows holds only the three commands that need no row.
    EXPECT_EQ(ids, (std::vector<int>{ID_NEW_MACRO_GROUP, ID_RESET_ALL_GROUPS, ID_IMPORT_GROUP}));
    // Row -1 stands for a click below the last row, here 190 pixels down the list.
    page->rightButtonReleased(EditorList::MacroList, -1, page->macroList()->mapToGlobal(QPoint(5, 190)));
    QMenu* menu = page->macroListSpaceMenu().GetSubMenu(0);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(page->macroGroupMenu().GetSubMenu(0)->isVisible());
    menu->hide();
    // The right click below the rows leaves the selection where it was.
    EXPECT_EQ(page->editor().macroListSelection(), selected);
}

TEST_F(MacroPageTest, EscapeClosesAnLedStepPopupWhereverTheFocusIs) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    MacroEditor& editor = page->editor();
    Macro& macro = session().macroTable().records[static_cast<std::size_t>(editor.shownMacro())];
    ASSERT_EQ(insertEvent(macro, 0, kKindLed, kActionLed0), EventEditResult::Done);
    // An LED event is inserted at 0 and the list refilled, so event row 0 is the LED event and
    // choosing it fills the LED detail list.
    editor.RefillEventList(editor.shownMacro());
    emit page->eventList()->rowChosen(0);
    for (const int row : {1, 2}) {
        page->rightButtonReleased(EditorList::LedDetail, row, page->ledList()->mapToGlobal(QPoint(5, 20)));
        ASSERT_NE(page->ledPopup(), nullptr);
        // The key goes to the list that has the focus, not to the popup.
        key(page->eventList(), Qt::Key_Escape);
        EXPECT_EQ(page->ledPopup(), nullptr) << row;
    }
}

// Mouse events on a list's rows at given times (milliseconds), as the display sends them.
void sendClick(QWidget* viewport, QPoint at, quint64 time, bool doubleClick) {
    const auto send = [&](QEvent::Type type, quint64 t) {
        // Only a release has no button held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        event.setTimestamp(t);
        QCoreApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, time);
    // The release comes 40ms after the press; a double click's second press is at +120 and its
    // release at +160.
    send(QEvent::MouseButtonRelease, time + 40);
    if (doubleClick) {
        // The second press of a double click comes as a press and a double click.
        send(QEvent::MouseButtonPress, time + 120);
        send(QEvent::MouseButtonDblClick, time + 120);
        send(QEvent::MouseButtonRelease, time + 160);
    }
}

TEST_F(MacroPageTest, ADoubleClickOnAGroupFoldsOrUnfoldsItOnce) {
    mainView().showPage(kPageMacro);
    CListBoxXI* list = page->macroList();
    ASSERT_GT(list->count(), 0);
    ASSERT_FALSE(page->editor().isExpanded(0));
    const QPoint centre = list->visualItemRect(list->item(0)).center();
    // Each later click starts more than a double-click interval after the last event of the one
    // before.
    const auto apart = static_cast<quint64>(QApplication::doubleClickInterval()) + 100;
    quint64 t = 10000;
    // A double click on the group row toggles it once, not once per press.
    sendClick(list->viewport(), centre, t, true);
    EXPECT_TRUE(page->editor().isExpanded(0));
    t += 2 * apart;
    sendClick(list->viewport(), centre, t, true);
    EXPECT_FALSE(page->editor().isExpanded(0));
    // Two clicks far enough apart are two choices of the same row: each toggles.
    t += 2 * apart;
    sendClick(list->viewport(), centre, t, false);
    EXPECT_TRUE(page->editor().isExpanded(0));
    t += apart;
    sendClick(list->viewport(), centre, t, false);
    EXPECT_FALSE(page->editor().isExpanded(0));
}

TEST_F(MacroPageTest, RowsTheListCutsAreKnownForTheirTip) {
    CListBoxXI list(ListBoxKind::MacroList);
    list.resize(120, 100);
    list.AddItem(QStringLiteral("short"), 0);
    // Seventy W characters cannot fit a 120-pixel row, so that row is cut.
    list.AddItem(QString(70, QLatin1Char('W')), 2);
    list.show();
    EXPECT_FALSE(list.rowTextCut(0));
    EXPECT_TRUE(list.rowTextCut(1));
    // A row that does not exist is not cut.
    EXPECT_FALSE(list.rowTextCut(5));
}


TEST_F(MacroPageTest, MenusOfTheInterfaceLanguageAndThePageFunctions) {
    // The insert menu has 31 items with its pop-up, each drawn by the program.
    EXPECT_EQ(page->insertMenu().items().count(), 31);
    EXPECT_EQ(page->keyValueMenu().items().count(), 3);
    EXPECT_EQ(page->macroGroupMenu().items().count(), 9);
    EXPECT_EQ(page->macroMenu().items().count(), 3);

    mainView().showPage(kPageMacro);
    choose(0, 0);
    MacroPageStatus status = page->editor().pageStatus();
    EXPECT_TRUE(status.macroSelected);
    std::vector<MacroPageCommand> unhandled;
    page->setCommandFallback([&](MacroPageCommand c) { unhandled.push_back(c); });
    page->run(MacroPageCommand::PlaybackMode1);
    // Playback mode 1 disables the repeat field.
    EXPECT_EQ(page->editor().pageStatus().playbackMode, 1);
    EXPECT_FALSE(page->repeatField()->isEnabled());
    page->run(MacroPageCommand::RecoilDialog);
    // The page does not handle the recoil dialog, so the command goes to the fallback.
    EXPECT_EQ(unhandled, std::vector<MacroPageCommand>{MacroPageCommand::RecoilDialog});
}

TEST_F(MacroPageTest, LedStepPopupsOpenFromTheDetailListAndCloseWithTheSelection) {
    // With a screen this large, the popup is never moved to stay on it.
    ScopedScreenArea area(QRect(0, 0, 3000, 3000));  // nothing moved to stay on the screen
    mainView().showPage(kPageMacro);
    choose(0, 0);
    MacroEditor& editor = page->editor();
    // Make the shown macro hold an LED event.
    editor.selectEventRow(0);
    editor.insertMenuClosed();
    Macro& macro = session().macroTable().records[static_cast<std::size_t>(editor.shownMacro())];
    // Insert an LED event at 0 and choose it, so the LED detail list shows its four rows.
    ASSERT_EQ(insertEvent(macro, 0, kKindLed, kActionLed0), EventEditResult::Done);
    editor.RefillEventList(editor.shownMacro());
    emit page->eventList()->rowChosen(0);
    ASSERT_EQ(page->ledList()->count(), 4);
    page->rightButtonReleased(EditorList::LedDetail, 2, page->ledList()->mapToGlobal(QPoint(5, 30)));
    ASSERT_NE(page->ledPopup(), nullptr);
    // Row 2 of the LED detail list opens the colour popup.
    EXPECT_EQ(page->ledPopup()->mode(), MenuDlgMode::LedStepColour);
    // Named for assistive technology by what it chooses (the language is English here).
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->ledPopup())->text(QAccessible::Name),
              QStringLiteral("LED step colour"));
    // A popup of the main window at the list's left edge and the click's height, in the
    // window's coordinates.
    EXPECT_EQ(page->ledPopup()->windowType(), Qt::Popup);
    EXPECT_EQ(page->ledPopup()->parentWidget(), page->ledList()->window());
    QWidget* window = page->ledList()->window();
    // The popup's left edge is the list viewport's left in window coordinates; its top is the
    // click's height.
    EXPECT_EQ(page->ledPopup()->placedInOwner().topLeft(),
              QPoint(page->ledList()->viewport()->mapTo(window, QPoint(0, 0)).x(),
                     page->ledList()->mapTo(window, QPoint(5, 30)).y()));
    // Choosing another detail row closes the popup.
    emit page->ledList()->rowChosen(1);
    EXPECT_EQ(page->ledPopup(), nullptr);
    page->rightButtonReleased(EditorList::LedDetail, 1, page->ledList()->mapToGlobal(QPoint(5, 20)));
    ASSERT_NE(page->ledPopup(), nullptr);
    // Row 1 opens the mode popup instead.
    EXPECT_EQ(page->ledPopup()->mode(), MenuDlgMode::LedStepMode);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->ledPopup())->text(QAccessible::Name),
              QStringLiteral("LED step mode"));
    editor.chooseLedStepMode(2);
    // The chosen mode goes into byte 4 of the first LED block, and the row text follows.
    EXPECT_EQ(macro.ledBlocks[0].bytes[4], 2);
    EXPECT_EQ(page->ledList()->rowText(1), QStringLiteral("[Mode ]: Constantly"));
}

}  // namespace
}  // namespace gm::test

namespace gm::test {
namespace {

TEST_F(MacroPageTest, InsertMenuCommandRunsAfterTheMenuClosed) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    const int shown = page->editor().shownMacro();
    const int before = session().macroTable().records[static_cast<std::size_t>(shown)].eventCount;
    emit page->eventList()->rowChosen(0);
    page->run(MacroPageCommand::InsertMenu);
    QMenu* popup = page->insertMenu().GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    QAction* pause = nullptr;
    for (QAction* action : popup->actions()) {
        if (action->text().contains(QStringLiteral("delay"))) pause = action;
    }
    ASSERT_NE(pause, nullptr);
    // Triggering while the menu is open changes nothing until the menu closes and pending events
    // run.
    pause->trigger();  // chosen while the menu is still open: waits for its closing
    EXPECT_EQ(session().macroTable().records[static_cast<std::size_t>(shown)].eventCount, before);
    popup->hide();
    QCoreApplication::processEvents();
    const Macro& m = session().macroTable().records[static_cast<std::size_t>(shown)];
    ASSERT_EQ(m.eventCount, before + 1);
    // The pause goes in after the chosen event, as index 1, and the selection stays on row 0.
    EXPECT_EQ(m.kind[1], kKindPause);
    EXPECT_EQ(page->eventList()->currentRow(), 0);
}

TEST_F(MacroPageTest, APressOnTheWindowCommitsAnOpenListEdit) {
    mainView().showPage(kPageMacro);
    choose(0, 0);
    // Row 1 is the pause after event 0, so the committed text sets delayAfter[0].
    page->editor().beginRowEdit(EditorList::EventList, 1);
    CListBoxXI* events = page->eventList();
    ASSERT_NE(events->editor(), nullptr);
    events->editor()->setText(QStringLiteral("77ms"));
    // A press anywhere on the window ends the open edit and commits what was typed.
    mainView().mousePress(QPoint(5, 300), QPoint(5, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(events->editor(), nullptr);
    EXPECT_EQ(session().macroTable().records[static_cast<std::size_t>(page->editor().shownMacro())].delayAfter[0],
              77);
}

}  // namespace
}  // namespace gm::test

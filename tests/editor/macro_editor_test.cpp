/*
 * Tests for the macro editor page, built on EditorFixture. Each test builds groups of macros with
 * makeGroups, shows one with showMacro, and then drives the editor through its selection,
 * context-menu, insert-menu and row-edit calls. Each test then checks the in-memory table.records,
 * the group file read back by onDisk, and the messages collected in sink, often all three
 * together. The event list shows two rows per event, the event row and then its pause row, so
 * event i sits at row 2i and its delay at row 2i+1. Inserts only run after prepareInsertMenu and
 * insertMenuClosed. The last test walks the insert menu templates without the fixture.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "editor/editor_menus.h"
#include "editor_fixture.h"

namespace gm::test {
namespace {

// Fixture helpers that reproduce the user's call sequences, so each test states only its inputs
// and expectations.
class MacroEditorTest : public EditorFixture {
protected:
    // Group "G": macro "three" with three key presses (delays 10, 20, 30), an empty
    // macro, and a second group "H" with one macro.
    void makeStandardGroups() {
        // Each event tuple reads kind, action, value1, value2, delay after; "three" therefore
        // fills six event-list rows, 0 to 5.
        makeGroups({{u"G",
                     {macroOf(u"three", {{0x04, 1, 0, 0, 10}, {0x05, 1, 0, 0, 20}, {0x06, 1, 0, 0, 30}}),
                      macroOf(u"empty", {})}},
                    {u"H", {macroOf(u"other", {{0x07, 1, 0, 0, 5}})}}});
    }

    // Selects an event-list row the way the key-value menu does, then runs the command.
    void onRow(int row, std::int32_t command) {
        // contextMenuAt selects the row as a right click would. If the menu is not the key-value
        // one, ASSERT returns from this helper only, so the command is skipped while the test goes
        // on and reports the failure.
        ASSERT_EQ(editor.contextMenuAt(EditorList::EventList, row), EditorMenu::KeyValue);
        // The command acts on the row that contextMenuAt just selected.
        editor.runEventCommand(command);
    }

    // The insert button with a row selected, then a command of the insert menu.
    void insertAt(int row, std::int32_t command) {
        // With -1 the current selection is left as it is, so the insert lands relative to whatever
        // row is already selected, or at position 0 in an empty list.
        if (row >= 0) editor.selectEventRow(row);
        // prepareInsertMenu refuses when no macro row is selected, as the insert-button test
        // shows, and the command would then act on nothing.
        ASSERT_TRUE(editor.prepareInsertMenu());
        // The menu closes before its command runs, which is the order the editor expects.
        editor.insertMenuClosed();
        editor.runEventCommand(command);
    }

    // Only the first eventCount kinds are copied, so leftover bytes in unused slots never affect a
    // comparison.
    std::vector<std::uint8_t> kindsOnDisk(int group, int macro) {
        const Macro m = onDisk(group, macro);
        return std::vector<std::uint8_t>(m.kind.begin(), m.kind.begin() + m.eventCount);
    }
};

// The macro list folds and unfolds groups. Row styles are 0 for a folded group, 1 for an unfolded
// group and 2 for a macro row.
TEST_F(MacroEditorTest, GroupRowsFoldAndUnfoldAndMacroRowsShowTheirEvents) {
    makeStandardGroups();
    // No group is expanded yet, so only the two group rows appear.
    editor.RebuildMacroList();
    EXPECT_EQ(editor.macroRows(), (std::vector<ListRow>{{u"G", 0}, {u"H", 0}}));

    editor.selectMacroRow(0);  // a folded group unfolds
    EXPECT_EQ(editor.macroRows(),
              (std::vector<ListRow>{{u"G", 1}, {u"three", 2}, {u"empty", 2}, {u"H", 0}}));
    // Row 2 is the macro "empty", the second macro of group 0.
    EXPECT_EQ(editor.macroRowTable()[2], (MacroListRow{false, 0, 1}));
    // With a group row selected, the repeat field shows 1 and is disabled.
    EXPECT_EQ(editor.repeatText(), u"1");
    EXPECT_FALSE(editor.repeatEnabled());
    // Folding the shown group also clears the event list.
    editor.selectMacroRow(0);  // chosen again, it folds
    EXPECT_EQ(editor.macroRows().size(), 2u);
    EXPECT_TRUE(editor.eventRows().empty());

    // G is folded again, so H is row 1. Choosing it loads group 1 into the table, and records[0]
    // becomes H's first macro.
    editor.selectMacroRow(1);  // group H: unfolds and is loaded
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_EQ(macroName(table.records[0]), u"other");
    // Row 2 is now "other", the only macro under the unfolded H.
    editor.selectMacroRow(2);  // macro "other"
    EXPECT_EQ(editor.shownMacro(), 0);
    // The first event, kind 0x07, shows as "D", and the first row is selected.
    EXPECT_EQ(editor.eventRows().front().text, u"D");
    EXPECT_EQ(editor.eventSelection(), 0);
    EXPECT_TRUE(editor.pageStatus().macroSelected);

    // Row 7 lies past the three rows. The editor posts its list error message and keeps row 2
    // selected.
    editor.selectMacroRow(7);  // beyond the rows
    EXPECT_EQ(messages(), std::vector<std::u16string>{u"列表框出错"});
    EXPECT_EQ(editor.macroRowSelected(), 2);
}

// Choosing another macro must store the repeat count of the macro that was shown before.
TEST_F(MacroEditorTest, ChoosingAnotherMacroStoresTheShownOnesRepeatCount) {
    makeStandardGroups();
    showMacro(0, 0);
    // StoreRepeatCount returns an empty optional when the text is accepted as typed, and the
    // corrected text otherwise.
    ASSERT_FALSE(editor.StoreRepeatCount(u"42"));
    showMacro(0, 1);
    EXPECT_EQ(onDisk(0, 0).repeatCount, 42);
    EXPECT_EQ(table.records[0].repeatCount, 42);
}

// Insert commands place the event relative to the selected event. "Before" commands insert at
// row/2 and all others at row/2 + 1. For example, row 5 is the pause row of event 2, so "after"
// inserts at 3 and "before" at 2. Row 1 is event 0's pause row, so a pause goes to 1.
TEST_F(MacroEditorTest, InsertPositionsFollowTheSelectedRow) {
    struct Case {
        int macro;
        int row;  // event-list row selected when the menu opens (-1: none)
        std::int32_t command;
        int position;
        std::uint8_t kind, action;
    };
    // The English and Chinese middle-button commands, which end in EN and CN, must insert the same
    // event.
    const Case cases[] = {
        {1, -1, ID_INSERT_AFTER_LEFT_DOWN, 0, kKindLeftButton, kActionPress},  // empty list
        {0, 0, ID_INSERT_BEFORE_RIGHT_UP, 0, kKindRightButton, kActionRelease},
        {0, 5, ID_INSERT_AFTER_MIDDLE_DOWN_EN, 3, kKindMiddleButton, kActionPress},
        {0, 5, ID_INSERT_AFTER_MIDDLE_UP_CN, 3, kKindMiddleButton, kActionRelease},
        {0, 5, ID_INSERT_BEFORE_LEFT_UP, 2, kKindLeftButton, kActionRelease},
        {0, 2, ID_INSERT_XPOS_YNEG, 2, kKindMove, kActionMoveXPosYNeg},
        {0, 0, ID_INSERT_SET_CPI, 1, kKindCpi, kActionSetCpi},
        {0, 0, ID_INSERT_RESET_CPI, 1, kKindCpi, kActionRestoreCpi},
        {0, 1, ID_INSERT_PAUSE, 1, kKindPause, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case rebuilds the groups so that earlier inserts do not shift the positions of
        // later cases.
        makeStandardGroups();
        showMacro(0, c.macro);
        const int before = table.records[static_cast<std::size_t>(c.macro)].eventCount;
        insertAt(c.row, c.command);
        const Macro& m = table.records[static_cast<std::size_t>(c.macro)];
        ASSERT_EQ(m.eventCount, before + 1);
        const auto p = static_cast<std::size_t>(c.position);
        EXPECT_EQ(m.kind[p], c.kind);
        EXPECT_EQ(m.action[p], c.action);
        // Every inserted event starts with a delay of 1.
        EXPECT_EQ(m.delayAfter[p], 1);
        // The insert also writes the group file, which must match the table exactly.
        EXPECT_EQ(onDisk(0, c.macro), m);
        EXPECT_TRUE(messages().empty());
    }
}

// New events show their default parameters straight away.
TEST_F(MacroEditorTest, NewEventsShowTheirDefaultValues) {
    makeStandardGroups();
    showMacro(0, 1);
    insertAt(-1, ID_INSERT_PAUSE);
    // A pause event shows "[Delay]" with style 0, and its pause row shows the 1 ms default
    // unstyled.
    EXPECT_EQ(editor.eventRows(), (std::vector<ListRow>{{u"[Delay]", 0}, {u"    1ms", kNoStyle}}));
    // With row 0 selected the new event goes after event 0, to position 1, so its event row is row
    // 2.
    insertAt(0, ID_INSERT_XNEG_YNEG);
    EXPECT_EQ(editor.eventRows()[2].text, u"[X-]:0,[Y-]:10");
    insertAt(0, ID_INSERT_SET_CPI);
    EXPECT_EQ(editor.eventRows()[2].text, u"[DPI]:800 ");
    // The row selected when the menu opened is selected again.
    EXPECT_EQ(editor.eventSelection(), 0);
}

// Inserts into a full macro are refused with a message, and they change neither the table nor the
// file. The cases are 180 key events followed by a pause, 50 moves followed by a move, and 5 CPI
// events followed by a CPI reset.
TEST_F(MacroEditorTest, LimitsOfEventsMovesAndCpiEvents) {
    struct Case {
        std::uint8_t fillKind, fillAction;
        int fillCount;
        std::int32_t command;
        std::u16string message;
    };
    const Case cases[] = {
        {0x04, 1, 180, ID_INSERT_PAUSE, u"More than limit!"},
        {kKindMove, kActionMoveXNegYNeg, 50, ID_INSERT_XNEG_YPOS, u"Error!"},
        {kKindCpi, kActionSetCpi, 5, ID_INSERT_RESET_CPI, u"Error!"},
    };
    for (const Case& c : cases) {
        // The sink is cleared for each case so that only that case's message is compared.
        sink.clear();
        // Each filler event has value1 4, value2 0 and delay 1.
        std::vector<MacroEvent> events(static_cast<std::size_t>(c.fillCount),
                                       MacroEvent{c.fillKind, c.fillAction, 4, 0, 1});
        makeGroups({{u"G", {macroOf(u"full", events)}}});
        showMacro(0, 0);
        const Macro before = table.records[0];
        insertAt(0, c.command);
        EXPECT_EQ(messages(), std::vector<std::u16string>{c.message});
        EXPECT_EQ(table.records[0], before);
        EXPECT_EQ(onDisk(0, 0).eventCount, c.fillCount);
    }
}

// Deleting the only event zeroes its slot and the move counter, and writes an empty macro to the
// file.
TEST_F(MacroEditorTest, DeletingTheOnlyEventEmptiesListSlotAndFile) {
    makeGroups({{u"G", {macroOf(u"one", {{kKindMove, kActionMoveXPosYPos, 3, 4, 9}})}}});
    showMacro(0, 0);
    onRow(0, ID_DELETE_EVENT);
    EXPECT_TRUE(editor.eventRows().empty());
    EXPECT_EQ(table.records[0].eventCount, 0);
    EXPECT_EQ(table.records[0].moveCount, 0);
    EXPECT_EQ(table.records[0].kind[0], 0);
    EXPECT_EQ(table.records[0].value2[0], 0);
    EXPECT_EQ(table.records[0].delayAfter[0], 0);
    EXPECT_EQ(onDisk(0, 0).eventCount, 0);
}

// Deleting an LED event moves the following event and its LED block down one place.
TEST_F(MacroEditorTest, DeletingTheMiddleLedEventMovesTheLastBlockDown) {
    makeGroups({{u"G",
                 {macroOf(u"leds", {{kKindLed, kActionLed0, 0, 0, 1},
                                    {kKindLed, kActionLed1, 0, 0, 2},
                                    {kKindLed, kActionLed2, 0, 0, 3}})}}});
    // The byte marks block 2 so that its move into block 1 can be seen.
    table.records[0].ledBlocks[2].bytes[6] = 77;
    showMacro(0, 0);
    // Row 2 is event 1, the LED1 event. The delete here comes through the insert menu's delete
    // option.
    editor.selectEventRow(2);
    ASSERT_TRUE(editor.prepareInsertMenu());
    editor.insertMenuClosed();
    editor.runEventCommand(ID_DELETE_OPTION);
    const Macro& m = table.records[0];
    ASSERT_EQ(m.eventCount, 2);
    EXPECT_EQ(m.ledCount, 2);
    // Event 2 moves to index 1. Its value1 becomes 1 to follow its block's new position, and the
    // text of event-list row 2 then reads LED-1.
    EXPECT_EQ(m.action[1], kActionLed2);
    EXPECT_EQ(m.value1[1], 1);
    EXPECT_EQ(m.ledBlocks[1].bytes[6], 77);
    // The block left free at the end goes back to its default value.
    EXPECT_EQ(m.ledBlocks[2], LedStepBlock{});
    EXPECT_EQ(editor.eventRows()[2].text, u"[LED2]:LED-1 Data");
    // The LED detail list is cleared after the delete.
    EXPECT_TRUE(editor.ledRows().empty());
    EXPECT_EQ(onDisk(0, 0), m);
}

// In a protected group the macro is never shown, and every change is refused.
TEST_F(MacroEditorTest, ProtectedGroupsRefuseEveryChange) {
    // The third field, true, marks the group as protected, which pageStatus then reports.
    makeGroups({{u"Locked", {macroOf(u"secret", {{0x04, 1, 0, 0, 10}})}, true}});
    // The group file is read byte for byte before the attempts, so the end of the test can prove
    // the file was never rewritten.
    const std::string before = [&] {
        std::ifstream in(*groupFilePath(folder, u"Locked"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    showMacro(0, 0);
    EXPECT_TRUE(editor.eventRows().empty());  // never shown
    EXPECT_TRUE(editor.pageStatus().groupProtected);

    ASSERT_TRUE(editor.prepareInsertMenu());
    editor.insertMenuClosed();
    editor.runEventCommand(ID_INSERT_PAUSE);
    editor.runEventCommand(ID_DELETE_OPTION);
    editor.setPlaybackMode(2);
    EXPECT_FALSE(editor.StoreRepeatCount(u"9"));
    editor.ApplyRowEdit(EditorList::EventList, 1, u"500ms");
    // The five change attempts produce exactly three copies of the same refusal message.
    EXPECT_EQ(messages(), (std::vector<std::u16string>{u"加密宏不能修改", u"加密宏不能修改",
                                                       u"加密宏不能修改"}));
    EXPECT_EQ(table.records[0].eventCount, 1);
    EXPECT_EQ(table.records[0].repeatCount, 1);
    std::ifstream in(*groupFilePath(folder, u"Locked"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

// In-place edits of event and pause rows. Numbers are read from the leading digits after the last
// colon and are limited. Kind and action never change, and event-row edits keep the delay at 10.
TEST_F(MacroEditorTest, EveryRowEditWithItsMessages) {
    struct Case {
        MacroEvent event;
        int row;  // 0: the event row, 1: its pause row
        std::u16string text;
        std::uint16_t value1, value2, delay;
        std::vector<std::u16string> messages;
    };
    const MacroEvent key{0x04, 1, 0, 0, 10};
    const MacroEvent cpi{kKindCpi, kActionSetCpi, 4, 0, 10};
    const MacroEvent xy{kKindMove, kActionMoveXPosYNeg, 1, 2, 10};
    // On pause rows: 12000 is cut to 10000 with a message. A negative value, or text with no
    // digits, gives 0. "7ms3" stops at the first non-digit, giving 7.
    const Case cases[] = {
        {key, 1, u"    250ms", 0, 0, 250, {}},
        {key, 1, u"12000", 0, 0, 10000, {u"More than limit!"}},
        {key, 1, u"10000ms", 0, 0, 10000, {}},
        {key, 1, u"-5ms", 0, 0, 0, {}},
        {key, 1, u"abc", 0, 0, 0, {}},
        {key, 1, u"7ms3", 0, 0, 7, {}},
        {cpi, 0, u"[DPI]:1600 ", 7, 0, 10, {}},
        {cpi, 0, u"[DPI]:4800", 15, 0, 10, {}},
        {cpi, 0, u"2000", 9, 0, 10, {}},
        {cpi, 0, u"[DPI]:1500 ", 4, 0, 10, {u"CPI(:200/400/600/800/1000/1200/1600/2000/2400/3200/4000/4800)"}},
        {{kKindCpi, kActionRestoreCpi, 0, 0, 10}, 0, u"[DPI]:1600", 0, 0, 10, {}},
        {xy, 0, u"[X+]:12,[Y-]:34", 12, 34, 10, {}},
        {xy, 0, u"[X+]:150,[Y-]:20", 100, 20, 10, {u"[X]数值越界!"}},
        {xy, 0, u"[X+]:150,[Y-]:200", 100, 100, 10, {u"[X]数值越界!", u"[Y]数值超出!"}},
        {xy, 0, u"[X+]:5,[Y-]:-3", 5, 0, 10, {}},
        {xy, 0, u"7,8", 7, 7, 10, {}},  // no colon: Y is read from the start
        {xy, 0, u"nothing", 0, 0, 10, {}},
        {key, 0, u"Q", 0, 0, 10, {}},  // a key row is changed by the key dialog only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        sink.clear();
        makeGroups({{u"G", {macroOf(u"m", {c.event})}}});
        showMacro(0, 0);
        // ApplyRowEdit refills the event list, and the refill stores the macro, which is why the
        // file matches the table.
        editor.ApplyRowEdit(EditorList::EventList, c.row, c.text);
        const Macro& m = table.records[0];
        EXPECT_EQ(m.value1[0], c.value1);
        EXPECT_EQ(m.value2[0], c.value2);
        EXPECT_EQ(m.delayAfter[0], c.delay);
        EXPECT_EQ(m.action[0], c.event.action);
        EXPECT_EQ(m.kind[0], c.event.kind);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(onDisk(0, 0), m);  // the refill's store wrote it
    }
}

// The time row of the LED detail list edits byte 6 of the selected LED event's block. Values above
// 100 are cut to 100, and 0 is raised to 1. Each case posts its own message.
TEST_F(MacroEditorTest, LedTimeEditWritesTheStepByteOfTheSelectedDetailRow) {
    struct Case {
        std::u16string text;
        std::uint8_t stored;
        std::vector<std::u16string> messages;
    };
    const Case cases[] = {
        {u"[Time   ]: 25*122 ms", 25, {}},
        {u"[Time   ]: 150*122 ms", 100, {u"More than limit!"}},
        {u"[Time   ]: 0", 1, {u"Min Value: 1 !"}},
        {u"40", 40, {}},
    };
    for (const Case& c : cases) {
        sink.clear();
        // Event 1 is the only LED event, so its data sits in ledBlocks[0].
        makeGroups({{u"G", {macroOf(u"led", {{0x04, 1, 0, 0, 5}, {kKindLed, kActionLed1, 0, 0, 5}})}}});
        showMacro(0, 0);
        // Row 2 is the LED event's row. Selecting it fills the four LED detail rows.
        editor.selectEventRow(2);
        ASSERT_EQ(editor.ledRows().size(), 4u);
        // Row 3 is the time row. The double click has to open it before the edit is accepted.
        ASSERT_TRUE(editor.doubleClickLedRow(3));
        editor.ApplyRowEdit(EditorList::LedDetail, 3, c.text);
        EXPECT_EQ(table.records[0].ledBlocks[0].bytes[6], c.stored);
        EXPECT_EQ(messages(), c.messages);
        // The edited row is shown again with the stored, limited value, and it stays selected.
        EXPECT_EQ(editor.ledRows()[3].text, u"[Time   ]: " + formatInt(c.stored) + u"*122 ms");
        EXPECT_EQ(editor.ledDetailRow(), 3);
    }
    // Only the time rows open for editing.
    for (const int row : {0, 1, 2}) {
        EXPECT_FALSE(editor.doubleClickLedRow(row)) << row;
    }
}

// Several time edits in a row, without selecting again. Each one must reach the file and leave
// both selections where they were.
TEST_F(MacroEditorTest, EveryLedTimeEditInARowIsStoredWithItsLimit) {
    makeGroups({{u"G", {macroOf(u"led", {{0x04, 1, 0, 0, 5}, {kKindLed, kActionLed1, 0, 0, 5}})}}});
    showMacro(0, 0);
    editor.selectEventRow(2);
    const struct {
        std::u16string text;
        std::uint8_t stored;
        std::vector<std::u16string> messages;
    } edits[] = {
        {u"20", 20, {}},
        {u"30", 30, {}},
        {u"150", 100, {u"More than limit!"}},
        {u"0", 1, {u"Min Value: 1 !"}},
        {u"[Time   ]: 7*122 ms", 7, {}},
    };
    // The sink is cleared for each edit, so only that edit's messages are compared.
    for (const auto& e : edits) {
        SCOPED_TRACE(toUtf8(e.text));
        sink.clear();
        ASSERT_TRUE(editor.doubleClickLedRow(3));
        editor.ApplyRowEdit(EditorList::LedDetail, 3, e.text);
        EXPECT_EQ(messages(), e.messages);
        EXPECT_EQ(table.records[0].ledBlocks[0].bytes[6], e.stored);
        EXPECT_EQ(onDisk(0, 0).ledBlocks[0].bytes[6], e.stored);
        EXPECT_EQ(editor.ledRows()[3].text, u"[Time   ]: " + formatInt(e.stored) + u"*122 ms");
        // The LED event stays the selected one, so that the next edit reaches it too.
        EXPECT_EQ(editor.eventSelection(), 2);
        EXPECT_EQ(editor.ledDetailRow(), 3);
    }
}

// After each refill the selection stays on the row that stands for the same event, or moves to the
// nearest sensible one.
TEST_F(MacroEditorTest, RefillsKeepTheSelectionOnTheRowItStandsFor) {
    makeStandardGroups();
    showMacro(0, 0);
    // An edited pause row stays selected.
    editor.selectEventRow(3);
    // Row 3 is event 1's pause row, so the edit sets delayAfter[1].
    editor.ApplyRowEdit(EditorList::EventList, 3, u"99ms");
    EXPECT_EQ(editor.eventSelection(), 3);
    EXPECT_EQ(table.records[0].delayAfter[1], 99);

    // Deleting the last event: the selection goes to the event that is last now, and
    // "Insert after item" appends.
    onRow(4, ID_DELETE_EVENT);
    ASSERT_EQ(table.records[0].eventCount, 2);
    // Two events remain, so the last event row is 2. An insert with no new selection then goes
    // after it, to position 2.
    EXPECT_EQ(editor.eventSelection(), 2);
    insertAt(-1, ID_INSERT_PAUSE);
    ASSERT_EQ(table.records[0].eventCount, 3);
    EXPECT_EQ(table.records[0].kind[2], kKindPause);

    // The groups reloaded (a language switch): the row the user was on stays selected.
    editor.selectEventRow(1);
    // A reload of the groups followed by setting up the page again must keep row 1.
    editor.followReloadedGroups();
    editor.setUpPage();
    EXPECT_EQ(editor.eventSelection(), 1);

    // A recording that ended: its last event.
    editor.beginRecording(0);
    editor.endRecording(true);
    // After a recording the last event row is selected, 2 × eventCount − 2; with three events that
    // is row 4.
    EXPECT_EQ(editor.eventSelection(), 2 * table.records[0].eventCount - 2);
}

// Edits of a key event row or a pure pause event row change nothing. The row shows its event text
// again and stays selected.
TEST_F(MacroEditorTest, EditsOfKeyAndPauseEventRowsChangeNothingAndShowTheEventAgain) {
    makeGroups({{u"G", {macroOf(u"m", {{0x04, 1, 0, 0, 10}, {kKindPause, 0, 0, 0, 10}})}}});
    showMacro(0, 0);
    const Macro before = table.records[0];
    for (const int row : {0, 2}) {
        editor.selectEventRow(row);
        editor.ApplyRowEdit(EditorList::EventList, row, u"XYZ");
        EXPECT_EQ(table.records[0], before);
        // Kind 0x04 shows as "A", and the pause event shows as "[Delay]".
        EXPECT_EQ(editor.eventRows()[static_cast<std::size_t>(row)].text, row == 0 ? u"A" : u"[Delay]");
        EXPECT_EQ(editor.eventSelection(), row);
    }
    EXPECT_TRUE(messages().empty());
}

// Typing in the repeat field stores nothing. Only the end of the edit, or choosing another macro,
// stores the number.
TEST_F(MacroEditorTest, RepeatFieldTakesItsNumberWhenTheEditEnds) {
    makeStandardGroups();
    showMacro(0, 0);
    ASSERT_TRUE(editor.StoreRepeatCount(u"30") == std::nullopt);
    // Clearing the field and typing 5 is 5, not 15; nothing is stored while typing.
    editor.repeatTextEdited(u"");
    editor.repeatTextEdited(u"5");
    EXPECT_EQ(onDisk(0, 0).repeatCount, 30);
    EXPECT_EQ(editor.StoreRepeatCount(u"5"), std::nullopt);
    EXPECT_EQ(onDisk(0, 0).repeatCount, 5);
    // An edit left empty or at 0 becomes 1 when another macro is chosen.
    for (const std::u16string text : {u"", u"0"}) {
        showMacro(0, 0);
        editor.repeatTextEdited(text);
        showMacro(0, 1);
        EXPECT_EQ(onDisk(0, 0).repeatCount, 1) << toUtf8(text);
    }
}

// Repeat counts are limited to the range 1 to 65535. The corrected text comes back so that the
// field can show it.
TEST_F(MacroEditorTest, RepeatCountIsLimitedAndStored) {
    makeStandardGroups();
    showMacro(0, 0);
    const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
        {u"0", u"1"}, {u"", u"1"}, {u"70000", u"65535"}, {u"12", std::nullopt}, {u"-4", u"1"}};
    for (const auto& [typed, corrected] : cases) {
        EXPECT_EQ(editor.StoreRepeatCount(typed), corrected) << toUtf8(typed);
    }
    // The last case, −4, was corrected to 1 and then stored, so the file holds 1.
    EXPECT_EQ(onDisk(0, 0).repeatCount, 1);
    EXPECT_FALSE(editor.StoreRepeatCount(u"12"));
    EXPECT_EQ(onDisk(0, 0).repeatCount, 12);

    // With a group row selected nothing is stored.
    editor.selectMacroRow(0);
    editor.selectMacroRow(0);
    EXPECT_FALSE(editor.StoreRepeatCount(u"30"));
    EXPECT_EQ(onDisk(0, 0).repeatCount, 12);
}

// setPlaybackMode replaces the mode bits of playMode and keeps the bits it carries, giving the
// bytes listed. Modes 1 and 2 set the repeat count to 1 and disable the field. Mode 0 enables the
// field and keeps the count, though a count of 0 is raised to 1.
TEST_F(MacroEditorTest, PlaybackModesKeepTheCarriedBits) {
    struct Case {
        std::uint8_t before;
        int mode;
        std::uint8_t after;
        std::uint16_t repeatBefore, repeatAfter;
        bool fieldEnabled;
    };
    const Case cases[] = {
        {0xF4, 2, 0xF2, 9, 1, false}, {0x0C, 1, 0x09, 9, 1, false},
        {0xFA, 0, 0xF0, 0, 1, true},  {0x05, 0, 0x04, 9, 9, true},
    };
    for (const Case& c : cases) {
        Macro m = macroOf(u"m", {{0x04, 1, 0, 0, 5}});
        m.playMode = c.before;
        m.repeatCount = c.repeatBefore;
        makeGroups({{u"G", {m}}});
        showMacro(0, 0);
        editor.setPlaybackMode(c.mode);
        EXPECT_EQ(table.records[0].playMode, c.after) << int(c.before);
        EXPECT_EQ(table.records[0].repeatCount, c.repeatAfter);
        EXPECT_EQ(editor.repeatEnabled(), c.fieldEnabled);
        EXPECT_EQ(editor.pageStatus().playbackMode, c.mode);
        EXPECT_EQ(onDisk(0, 0).playMode, c.after);
    }
    // With a group row selected, the mode change is refused with a message.
    editor.selectMacroRow(0);  // the group row
    editor.setPlaybackMode(1);
    EXPECT_EQ(messages(), std::vector<std::u16string>{u"Please select a macro"});
}

// ID_MODIFY_EVENT opens the key dialog for key events and for pure pause events. It starts an
// in-place edit for move rows and pause rows, passing the list and the row to the edit starter.
TEST_F(MacroEditorTest, ModifyOpensTheKeyDialogOrAnInPlaceEdit) {
    makeGroups({{u"G", {macroOf(u"m", {{0x04, 1, 0, 0, 5}, {kKindMove, 3, 1, 1, 5}, {kKindPause, 0, 0, 0, 5}})}}});
    showMacro(0, 0);
    int dialogs = 0;
    std::vector<std::pair<EditorList, int>> edits;
    editor.setKeyDialogOpener([&] { ++dialogs; });
    editor.setEditStarter([&](EditorList list, int row) { edits.emplace_back(list, row); });

    onRow(0, ID_MODIFY_EVENT);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(editor.keyEditPending());
    // Opening the dialog records the name of the key being replaced.
    EXPECT_EQ(editor.capturedKeyName(), u"A");
    onRow(2, ID_MODIFY_EVENT);  // a move: its parameters in place
    onRow(3, ID_MODIFY_EVENT);  // a pause row
    onRow(4, ID_MODIFY_EVENT);  // a pure pause event has no parameters: the key dialog
    EXPECT_EQ(dialogs, 2);
    // A pause event has no key name, so the captured name is the editor's unknown placeholder,
    // spelled as shown.
    EXPECT_EQ(editor.capturedKeyName(), u"Unkown");
    EXPECT_EQ(edits, (std::vector<std::pair<EditorList, int>>{{EditorList::EventList, 2},
                                                              {EditorList::EventList, 3}}));
}

// A captured key replaces only the kind of the selected key event. Action, values and delay stay
// as they were.
TEST_F(MacroEditorTest, CapturedKeyReplacesOnlyTheKindOfTheSelectedKeyEvent) {
    makeGroups({{u"G", {macroOf(u"m", {{0x04, kActionRelease, 3, 4, 55}})}}});
    showMacro(0, 0);
    // Row 1 is a pause row. Modifying it starts no key edit, so the captured key is dropped.
    onRow(1, ID_MODIFY_EVENT);
    editor.applyCapturedKey(0x2C);  // a pause row is selected: nothing at all
    EXPECT_EQ(table.records[0].kind[0], 0x04);

    onRow(0, ID_MODIFY_EVENT);
    ASSERT_TRUE(editor.keyEditPending());
    editor.applyCapturedKey(0xE5);
    const Macro& m = table.records[0];
    EXPECT_EQ(m.kind[0], 0xE5);
    EXPECT_EQ(m.action[0], kActionRelease);
    EXPECT_EQ(m.value1[0], 3);
    EXPECT_EQ(m.value2[0], 4);
    EXPECT_EQ(m.delayAfter[0], 55);
    // Applying the key ends the pending edit and clears the captured name.
    EXPECT_FALSE(editor.keyEditPending());
    EXPECT_TRUE(editor.capturedKeyName().empty());
    // The new kind 0xE5 shows as "RSHIFT", and the file is written.
    EXPECT_EQ(editor.eventRows()[0].text, u"RSHIFT");
    EXPECT_EQ(onDisk(0, 0).kind[0], 0xE5);

    // Codes of the counted kinds would break the macro's counters.
    onRow(0, ID_MODIFY_EVENT);
    // The move kind is refused, so the event keeps 0xE5 and moveCount stays 0.
    editor.applyCapturedKey(kKindMove);
    EXPECT_EQ(table.records[0].kind[0], 0xE5);
    EXPECT_EQ(table.records[0].moveCount, 0);
}

// While recording, editing commands do nothing and post no message.
TEST_F(MacroEditorTest, RecordingLocksTheEditingCommands) {
    makeStandardGroups();
    showMacro(0, 0);
    int toggles = 0;
    int abandons = 0;
    editor.setRecordingToggle([&] { ++toggles; });
    editor.setRecordingAbandon([&] { ++abandons; });
    // toggleRecording only calls the toggle callback. setRecording then sets the recording state
    // that the page reports.
    editor.toggleRecording();
    EXPECT_EQ(toggles, 1);
    editor.setRecording(true);
    EXPECT_TRUE(editor.pageStatus().recording);
    const Macro before = table.records[0];
    // Insert, delete and row edit are all tried while recording. Afterwards the macro must be
    // unchanged, and no menu is offered.
    editor.InsertEvent(0, 0, kKindPause, 0);
    editor.runEventCommand(ID_DELETE_OPTION);
    editor.ApplyRowEdit(EditorList::EventList, 1, u"99ms");
    EXPECT_EQ(editor.contextMenuAt(EditorList::EventList, 0), EditorMenu::None);
    EXPECT_EQ(table.records[0], before);
    EXPECT_TRUE(messages().empty());

    // Recording refills keep the last row selected; choosing a macro row abandons it.
    editor.RefillEventList(0);
    EXPECT_EQ(editor.eventSelection(), 4);
    // Choosing a macro row calls the abandon callback and ends recording.
    editor.selectMacroRow(2);
    EXPECT_EQ(abandons, 1);
    EXPECT_FALSE(editor.recording());
}

// Each list's context menu depends on the row under the pointer, and right-clicking a row also
// selects it.
TEST_F(MacroEditorTest, ContextMenusOfTheThreeLists) {
    Macro led = macroOf(u"led", {{kKindLed, kActionLed0, 0, 0, 5}});
    makeGroups({{u"G", {led}}, {u"H", {macroOf(u"other", {{0x07, 1, 0, 0, 5}})}}});
    // Expanding both groups before the rebuild gives four rows: G, led, H and other.
    editor.setExpanded(0, true);
    editor.setExpanded(1, true);
    editor.RebuildMacroList();  // G, led, H, other

    // Right-clicking "other" loads group 1 and shows its macro.
    EXPECT_EQ(editor.contextMenuAt(EditorList::MacroList, 3), EditorMenu::Macro);
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_EQ(editor.eventRows().front().text, u"D");
    EXPECT_EQ(editor.macroListSelection(), 3);
    // Right-clicking a group row makes it the current group and clears the event list.
    EXPECT_EQ(editor.contextMenuAt(EditorList::MacroList, 0), EditorMenu::MacroGroup);
    EXPECT_EQ(groups.currentGroup, 0);
    EXPECT_TRUE(editor.eventRows().empty());
    // Below the rows no row is the target: the menu of what needs none.
    EXPECT_EQ(editor.contextMenuAt(EditorList::MacroList, -1), EditorMenu::MacroListSpace);
    EXPECT_EQ(editor.macroListSelection(), 0);
    // No macro is shown, so the event list has no menu.
    EXPECT_EQ(editor.contextMenuAt(EditorList::EventList, 0), EditorMenu::None);

    editor.selectMacroRow(1);
    editor.selectEventRow(0);
    // Selecting the LED event fills the four detail rows.
    ASSERT_EQ(editor.ledRows().size(), 4u);
    // Row 1 is event 0's pause row. The key-value menu is offered for it, event 0 becomes the
    // selected event, and the right-clicked row is remembered.
    EXPECT_EQ(editor.contextMenuAt(EditorList::EventList, 1), EditorMenu::KeyValue);
    EXPECT_EQ(editor.selectedEvent(), 0);
    EXPECT_EQ(editor.rememberedEventSelection(), 1);
    editor.selectEventRow(0);
    // Only the step-mode row (1) and the colour row (2) have menus. Rows 0 and 3 have none.
    EXPECT_EQ(editor.contextMenuAt(EditorList::LedDetail, 0), EditorMenu::None);
    EXPECT_EQ(editor.contextMenuAt(EditorList::LedDetail, 1), EditorMenu::LedStepMode);
    EXPECT_EQ(editor.contextMenuAt(EditorList::LedDetail, 2), EditorMenu::LedStepColour);
    EXPECT_EQ(editor.contextMenuAt(EditorList::LedDetail, 3), EditorMenu::None);

    // The step popups write the first step and the list shows it at once.
    editor.chooseLedStepColour(2);
    EXPECT_EQ(table.records[0].ledBlocks[0].bytes[5], 3);
    EXPECT_EQ(editor.ledRows()[2].text, u"[Colour]: Colour2");
    editor.chooseLedStepMode(3);
    EXPECT_EQ(table.records[0].ledBlocks[0].bytes[4], 6);
    EXPECT_EQ(editor.ledRows()[2].text, u"[Colour]: Define");
    // After mode 3 the colour row shows "Define" and no longer offers its menu.
    EXPECT_EQ(editor.contextMenuAt(EditorList::LedDetail, 2), EditorMenu::None);  // Neon
    EXPECT_EQ(onDisk(0, 0).ledBlocks[0].bytes[4], 6);
}

// The insert button needs a macro row. With no selection, and with a group row selected, it
// refuses with a message in the current language.
TEST_F(MacroEditorTest, InsertButtonWantsAMacroRow) {
    makeStandardGroups();
    editor.RebuildMacroList();
    EXPECT_FALSE(editor.prepareInsertMenu());
    editor.selectMacroRow(0);
    // Setting the language to 0 switches the second message to that language's text.
    language = 0;
    EXPECT_FALSE(editor.prepareInsertMenu());
    EXPECT_EQ(messages(), (std::vector<std::u16string>{u"Please select a macro", u"请选择一个宏"}));
}

// pointAtLastEvent remembers row 4, the last event row of three events. After the list is cleared,
// setUpPage refills all six rows and selects row 4.
TEST_F(MacroEditorTest, StartUpPointsAtTheLastEventAndThePageShowsTheRememberedMacro) {
    makeStandardGroups();
    showMacro(0, 0);
    EXPECT_EQ(editor.eventSelection(), 0);
    editor.pointAtLastEvent();
    EXPECT_EQ(editor.rememberedEventSelection(), 4);
    editor.clearEventList();
    editor.setUpPage();
    EXPECT_EQ(editor.eventRows().size(), 6u);
    EXPECT_EQ(editor.eventSelection(), 4);
}

// Macro-list commands and macro-list renames do not act themselves; they are forwarded, with their
// row and text, to the handlers that were set.
TEST_F(MacroEditorTest, MacroListCommandsAndRenamesReachTheirHandlers) {
    makeStandardGroups();
    std::vector<std::int32_t> commands;
    std::vector<std::pair<int, std::u16string>> renames;
    editor.setMacroListCommandHandler([&](std::int32_t id) { commands.push_back(id); });
    editor.setRenameHandler([&](int row, const std::u16string& text) { renames.emplace_back(row, text); });
    editor.runMacroListCommand(ID_NEW_MACRO_GROUP);
    editor.ApplyRowEdit(EditorList::MacroList, 1, u"Renamed");
    EXPECT_EQ(commands, std::vector<std::int32_t>{ID_NEW_MACRO_GROUP});
    EXPECT_EQ(renames, (std::vector<std::pair<int, std::u16string>>{{1, u"Renamed"}}));
}

// Walks both languages' insert menu templates depth-first, using an explicit stack over the popups
// and their children. Every item with an id above 0 counts as a command. Each must map to an
// insert choice or be the delete option, and each language must have 20.
TEST(EditorMenus, EveryCommandOfTheInsertMenusIsKnown) {
    for (const std::int32_t language : {0, 1}) {
        std::vector<const MenuTemplateItem*> stack;
        for (const auto& item : insertMenuTemplate(language).popups) stack.push_back(&item);
        int commands = 0;
        while (!stack.empty()) {
            const MenuTemplateItem* item = stack.back();
            stack.pop_back();
            for (const auto& child : item->children) stack.push_back(&child);
            if (item->id > 0) {
                ++commands;
                EXPECT_TRUE(insertChoiceFor(item->id) || item->id == ID_DELETE_OPTION) << item->id;
            }
        }
        EXPECT_EQ(commands, 20);
    }
    // isMacroListCommand accepts group export and macro delete, but not event modification.
    EXPECT_TRUE(isMacroListCommand(ID_EXPORT_GROUP_PROTECTED));
    EXPECT_TRUE(isMacroListCommand(ID_DELETE_MACRO));
    EXPECT_FALSE(isMacroListCommand(ID_MODIFY_EVENT));
}

}  // namespace
}  // namespace gm::test

/*
 * Tests of how the editor turns macro events into list text: key names per language, CPI level
 * text, the event list with its pause rows and styles, the repeat field, LED step detail rows, and
 * the drawing and spoken text of list rows. Pure functions are checked with case tables. The event
 * list tests use EditorFixture to write a group, select a macro row, and read back
 * editor.eventRows() and the counts the editor keeps.
 */
#include <gtest/gtest.h>

#include "config/ui_language.h"
#include "dialogs/keyset_key_name.h"
#include "editor/event_display.h"
#include "editor/list_row_look.h"
#include "editor/macro_key_name.h"
#include "editor_fixture.h"

namespace gm::test {
namespace {

// Language 1 is English and 0 Chinese; only the mouse codes 241 to 243 change with it. Codes
// without a name, including 100 under Chinese, give the fallback text. The key dialog's own
// KeysetKeyName is checked alongside because it names 42 and the unnamed codes differently.
TEST(MacroKeyName, NamesOfTheListDifferFromTheKeyDialogWhereTheyShould) {
    struct Case {
        std::uint8_t code;
        std::int32_t language;
        std::u16string name;
    };
    const Case cases[] = {
        {4, 1, u"A"},          {29, 1, u"Z"},          {30, 1, u"1"},        {38, 1, u"9"},
        {39, 1, u"0"},         {40, 1, u"RETURN"},     {42, 1, u"BACKSPACE"}, {49, 1, u"\\|"},
        {52, 1, u" ' "},       {53, 1, u"`~"},         {58, 1, u"F1"},       {69, 1, u"F12"},
        {75, 1, u"PRIOR"},     {89, 1, u"NUMPAD1"},    {97, 1, u"NUMPAD9"},  {98, 1, u"NUMPAD0"},
        {104, 1, u"F13"},      {115, 1, u"F24"},       {159, 1, u"SEPARATOR"}, {224, 1, u"LCONTROL"},
        {225, 1, u"LSHIFT"},   {229, 1, u"RSHIFT"},    {231, 1, u"RWIN"},    {241, 1, u"L-KEY"},
        {242, 1, u"M-KEY"},    {243, 1, u"R-KEY"},     {241, 0, u"左键"},     {242, 0, u"中键"},
        {243, 0, u"右键"},      {0x32, 1, u"Unkown"},   {0, 1, u"Unkown"},    {100, 0, u"Unkown"},
        {232, 1, u"Unkown"},   {255, 1, u"Unkown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroKeyName(c.code, c.language), c.name) << int(c.code);
    }
    // The key dialog itself says "BACK" and names no unknown key.
    EXPECT_EQ(KeysetKeyName(42), u"BACK");
    EXPECT_EQ(KeysetKeyName(0x32), u"NON-AVAILABLE");
    EXPECT_EQ(KeysetKeyName(241), u"NON-AVAILABLE");
}

// Each level has a fixed text with a trailing space; levels 0, 16 and 999 fall back to the 800
// text, and some neighbouring levels share one value, such as 7 and 8 both giving 1600.
TEST(EventDisplay, CpiTextsOfEveryLevel) {
    const std::pair<std::uint16_t, std::u16string> cases[] = {
        {1, u"[DPI]:200 "},  {2, u"[DPI]:400 "},  {3, u"[DPI]:600 "},  {4, u"[DPI]:800 "},
        {0, u"[DPI]:800 "},  {5, u"[DPI]:1000 "}, {6, u"[DPI]:1200 "}, {7, u"[DPI]:1600 "},
        {8, u"[DPI]:1600 "}, {9, u"[DPI]:2000 "}, {10, u"[DPI]:2000 "}, {11, u"[DPI]:2400 "},
        {12, u"[DPI]:2400 "}, {13, u"[DPI]:3200 "}, {14, u"[DPI]:4000 "}, {15, u"[DPI]:4800 "},
        {16, u"[DPI]:800 "}, {999, u"[DPI]:800 "},
    };
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(cpiRowText(level), text) << level;
    }
}

using EventListTest = EditorFixture;

// One event of every kind the list tells apart, each followed by its pause.
TEST_F(EventListTest, RowsOfEveryEventKindWithTheirPausesAndStyles) {
    // The fields are the kind or key usage, the action, two values and the pause in ms. The two
    // values are move distances or, for a kKindCpi set, the level: 7 shows as 1600, the same text
    // cpiRowText(7) gives.
    const std::vector<MacroEvent> events = {
        {0x04, kActionPress, 0, 0, 11},     {0x04, kActionRelease, 0, 0, 12},
        {42, kActionPress, 0, 0, 13},       {0x32, kActionPress, 0, 0, 14},
        {kKindLeftButton, kActionPress, 0, 0, 15},
        {kKindRightButton, kActionRelease, 0, 0, 16},
        {kKindMove, kActionMoveXNegYNeg, 1, 2, 17}, {kKindMove, kActionMoveXNegYPos, 3, 4, 18},
        {kKindMove, kActionMoveXPosYNeg, 12, 34, 19}, {kKindMove, kActionMoveXPosYPos, 5, 6, 20},
        {kKindMove, 7, 1, 1, 21},           {kKindCpi, kActionSetCpi, 7, 0, 22},
        {kKindCpi, kActionRestoreCpi, 0, 0, 23}, {kKindCpi, 11, 0, 0, 24},
        {kKindLed, kActionLed0, 0, 0, 25},  {kKindLed, kActionLed1, 0, 0, 26},
        {kKindLed, kActionLed2, 0, 0, 27},  {kKindLed, 16, 0, 0, 28},
        {kKindPause, 0, 0, 0, 29},          {0x05, 0, 0, 0, 30},
    };
    makeGroups({{u"G", {macroOf(u"all", events)}}});
    showMacro(0, 0);
    // Usage 0x32 has no name (the group file would have read it as a virtual key).
    table.records[0].kind[3] = 0x32;
    // Record 3's kind was patched in the loaded table after reading, and the refill reads the
    // table rather than the file, so the list sees usage 0x32.
    editor.RefillEventList(0);

    // Each event gives its text row followed by a pause row indented four spaces. Styles: 1 press,
    // 2 release, 3 move, 4 LED, 5 CPI, 0 for pause rows and events without an icon, and kNoStyle
    // on the final pause row.
    const std::vector<ListRow> expected = {
        {u"A", 1}, {u"    11ms", 0}, {u"A", 2}, {u"    12ms", 0}, {u"BACKSPACE", 1},
        {u"    13ms", 0}, {u"Unkown", 1}, {u"    14ms", 0}, {u"L-KEY", 1}, {u"    15ms", 0},
        {u"R-KEY", 2}, {u"    16ms", 0}, {u"[X-]:1,[Y-]:2", 3}, {u"    17ms", 0},
        {u"[X-]:3,[Y+]:4", 3}, {u"    18ms", 0}, {u"[X+]:12,[Y-]:34", 3}, {u"    19ms", 0},
        {u"[X+]:5,[Y+]:6", 3}, {u"    20ms", 0}, {u"[X]:eeror,[Y]:eeror", 3}, {u"    21ms", 0},
        {u"[DPI]:1600 ", 5}, {u"    22ms", 0}, {u"[DPI]:Back to the value before", 5}, {u"    23ms", 0},
        {u"[DPI]:State Error", 5}, {u"    24ms", 0}, {u"[LED0]:LED-0 Data", 4}, {u"    25ms", 0},
        {u"[LED1]:LED-1 Data", 4}, {u"    26ms", 0}, {u"[LED2]:LED-2 Data", 4}, {u"    27ms", 0},
        {u"[LED0/1/2]:error", 4}, {u"    28ms", 0}, {u"[Delay]", 0}, {u"    29ms", 0},
        {u"B", 0}, {u"    30ms", kNoStyle},
    };
    EXPECT_EQ(editor.eventRows(), expected);
    // Four press rows are the two keys, the unnamed usage and the left button; the last 0x05 event
    // has action 0 and style 0, so it is not counted.
    EXPECT_EQ(editor.pressRowCount(), 4);
    EXPECT_EQ(editor.releaseRowCount(), 2);
    EXPECT_EQ(editor.eventSelection(), 0);

    // In Chinese the mouse buttons and the CPI states change their names, nothing else does.
    language = 0;
    // language is read through the editor's pointer, so changing the fixture member and refilling
    // is enough. Rows 8 and 10 are the mouse buttons, 24 and 26 the CPI restore and error states.
    editor.RefillEventList(0);
    EXPECT_EQ(editor.eventRows()[8].text, u"左键");
    EXPECT_EQ(editor.eventRows()[10].text, u"右键");
    EXPECT_EQ(editor.eventRows()[24].text, u"[DPI]:返回执行前的值");
    EXPECT_EQ(editor.eventRows()[26].text, u"[DPI]:状态Error");
    EXPECT_EQ(editor.eventRows()[0].text, u"A");
}

TEST_F(EventListTest, OneKeyPressShowsTwoRowsAndAnEmptyMacroNone) {
    // A lone event still gets its pause row, which, being the last, has kNoStyle; a macro with no
    // events gives no rows and selection -1.
    makeGroups({{u"G", {macroOf(u"one", {{0x04, kActionPress, 0, 0, 40}}), macroOf(u"none", {})}}});
    showMacro(0, 0);
    EXPECT_EQ(editor.eventRows(), (std::vector<ListRow>{{u"A", 1}, {u"    40ms", kNoStyle}}));
    showMacro(0, 1);
    EXPECT_TRUE(editor.eventRows().empty());
    EXPECT_EQ(editor.eventSelection(), -1);
}

TEST_F(EventListTest, RepeatFieldFollowsThePlaybackMode) {
    Macro counted = macroOf(u"counted", {{0x04, kActionPress, 0, 0, 5}});
    counted.repeatCount = 7;
    // held is a copy of counted, so it still carries repeatCount 7; with playMode 0x06 the field
    // shows 1, is disabled, and onDisk shows that 1 was written back to the file.
    Macro held = counted;
    setMacroName(held, u"held");
    held.playMode = 0x06;  // mode 2, bit 2 carried
    makeGroups({{u"G", {counted, held}}});
    showMacro(0, 0);
    EXPECT_EQ(editor.repeatText(), u"7");
    EXPECT_TRUE(editor.repeatEnabled());
    showMacro(0, 1);
    EXPECT_EQ(editor.repeatText(), u"1");
    EXPECT_FALSE(editor.repeatEnabled());
    // The field's notice stores what it shows.
    EXPECT_EQ(onDisk(0, 1).repeatCount, 1);
}

// Byte 0 is the step count and bytes 4, 5 and 6 the mode, colour and time. ledDetailRows may
// correct mode and colour in the block and reports the stored mode through its out parameter. For
// example {4,0,3} shows Ambilight, Define and 3*122 ms, then leaves bytes 4 and 5 as 7 and 1 and
// mode as 7.
TEST(LedDetail, RowsOfOneStepBlocksAndTheStoredCorrections) {
    struct Case {
        std::uint8_t mode, colour, time;
        std::int32_t language;
        std::vector<std::u16string> rows;
        std::uint8_t storedMode, storedColour;
    };
    const Case cases[] = {
        {1, 1, 10, 1, {u"[LEN    ]: 1", u"[Mode ]: Single Breath", u"[Colour]: Colour1", u"[Time   ]: 10*122 ms"}, 1, 1},
        {2, 3, 4, 1, {u"[LEN    ]: 1", u"[Mode ]: Constantly", u"[Colour]: Colour2", u"[Time   ]: 4*122 ms"}, 2, 3},
        {3, 5, 1, 0, {u"[LEN    ]: 1", u"[Mode ]: 单灯流水", u"[Colour]: Colour3", u"[Time   ]: 1*122 ms"}, 3, 5},
        {9, 7, 2, 1, {u"[LEN    ]: 1", u"[Mode ]: Cycle breath", u"[Colour]: Colour4", u"[Time   ]: 2*122 ms"}, 9, 7},
        {6, 2, 2, 1, {u"[LEN    ]: 1", u"[Mode ]: Neon", u"[Colour]: Define", u"[Time   ]: 2*122 ms"}, 6, 2},
        {4, 0, 3, 1, {u"[LEN    ]: 1", u"[Mode ]: Ambilight", u"[Colour]: Define", u"[Time   ]: 3*122 ms"}, 7, 1},
        {0, 0, 3, 0, {u"[LEN    ]: 1", u"[Mode ]: 流光溢彩", u"[Colour]: Define", u"[Time   ]: 3*122 ms"}, 7, 1},
        {2, 0, 3, 1, {u"[LEN    ]: 1", u"[Mode ]: Constantly", u"[Colour]: Colour1", u"[Time   ]: 3*122 ms"}, 2, 1},
    };
    for (const Case& c : cases) {
        LedStepBlock block;
        block.bytes[0] = 1;
        block.bytes[4] = c.mode;
        block.bytes[5] = c.colour;
        block.bytes[6] = c.time;
        std::uint8_t mode = 0;
        const auto rows = ledDetailRows(block, c.language, mode);
        std::vector<std::u16string> texts;
        for (const ListRow& row : rows) {
            texts.push_back(row.text);
            EXPECT_EQ(row.style, kNoStyle);
        }
        EXPECT_EQ(texts, c.rows) << int(c.mode);
        EXPECT_EQ(block.bytes[4], c.storedMode);
        EXPECT_EQ(block.bytes[5], c.storedColour);
        EXPECT_EQ(mode, c.storedMode);
    }
}

// With a length of 2 the rows run through byte 10: one length row plus bytes 4 to 10 gives 8.
// Bytes past the first step show an empty mode and a time without a number.
TEST(LedDetail, LaterStepsShowTheirLabelsAndAFullBlockStaysInside) {
    LedStepBlock block;
    block.bytes[0] = 2;
    block.bytes[4] = 1;
    block.bytes[5] = 1;
    block.bytes[6] = 5;
    std::uint8_t mode = 0;
    auto rows = ledDetailRows(block, 1, mode);
    ASSERT_EQ(rows.size(), 8u);  // length, bytes 4 .. 10
    EXPECT_EQ(rows[4].text, u"[Time   ]: 5*122 ms");  // byte 7 repeats the row before
    EXPECT_EQ(rows[5].text, u"[Mode ]: ");
    EXPECT_EQ(rows[7].text, u"[Time   ]: *122 ms");

    // A length of 255 is limited to the block: one length row plus one row per byte from index 4
    // up to kLedBlockSize.
    block.bytes[0] = 255;  // a damaged length never reads past the block
    rows = ledDetailRows(block, 1, mode);
    EXPECT_EQ(rows.size(), 1u + (kLedBlockSize - 4));
}

// In the macro list, styles 0 and 1 (group rows) have no indent and style 2 (macro rows) is
// indented by 10, with its text offset dropping to 0 when images are off. In the event list, pause
// rows (style 0) are indented by 30. The colours depend on selection alone.
TEST(ListRowLook, IndentsTextOffsetsAndColours) {
    struct Case {
        ListRowKind kind;
        std::int32_t style;
        bool selected, images;
        int icon;
        int indent, textOffset;
    };
    const Case cases[] = {
        {ListRowKind::MacroList, 0, false, true, 16, 0, 25},
        {ListRowKind::MacroList, 1, false, true, 16, 0, 25},
        {ListRowKind::MacroList, 2, false, true, 16, 10, 30},
        {ListRowKind::MacroList, 2, false, false, 0, 10, 0},
        {ListRowKind::EventList, 0, false, true, 16, 30, 20},
        {ListRowKind::EventList, 1, true, true, 16, 0, 25},
        {ListRowKind::EventList, -1, false, true, 0, 0, 5},
        {ListRowKind::LedDetail, -1, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ListRowLook look = listRowLook(c.kind, c.style, c.selected, c.images, c.icon);
        EXPECT_EQ(look.indent, c.indent) << c.style;
        EXPECT_EQ(look.textOffset, c.textOffset) << c.style;
        EXPECT_EQ(look.background, c.selected ? kListSelectedBackground : kListBackground);
        EXPECT_EQ(look.text, c.selected ? kListSelectedText : kListText);
    }
}

// The spoken text adds what only icons and indents show: folded or unfolded for groups, press or
// release for keys, and "Pause" for pause rows. A style 0 row such as "[Delay]" is left as it is,
// so pause rows are told apart by their text. Chinese uses full-width commas.
TEST(ListRowSpokenTextTest, ScreenReadersHearWhatOnlyTheIconsAndIndentsShow) {
    struct Case {
        ListRowKind kind;
        std::int32_t style;
        std::u16string_view text;
        std::u16string_view english;
        std::u16string_view chinese;
    };
    const Case cases[] = {
        {ListRowKind::MacroList, 0, u"Game", u"Game, group, folded", u"Game，分组，已折叠"},
        {ListRowKind::MacroList, 1, u"Game", u"Game, group, unfolded", u"Game，分组，已展开"},
        {ListRowKind::MacroList, 2, u"Rapid click", u"Rapid click", u"Rapid click"},
        {ListRowKind::EventList, 1, u"H", u"H, press", u"H，按下"},
        {ListRowKind::EventList, 2, u"H", u"H, release", u"H，松开"},
        {ListRowKind::EventList, 0, u"    77ms", u"Pause 77ms", u"延时 77ms"},
        {ListRowKind::EventList, -1, u"    20ms", u"Pause 20ms", u"延时 20ms"},  // the last pause
        {ListRowKind::EventList, 3, u"[X+]:5,[Y-]:2", u"[X+]:5,[Y-]:2", u"[X+]:5,[Y-]:2"},
        {ListRowKind::EventList, 0, u"[Delay]", u"[Delay]", u"[Delay]"},  // an event without icon
        {ListRowKind::LedDetail, -1, u"[Mode ]: Neon", u"[Mode ]: Neon", u"[Mode ]: Neon"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listRowSpokenText(c.kind, c.style, c.text, kLanguageEnglish), c.english);
        EXPECT_EQ(listRowSpokenText(c.kind, c.style, c.text, kLanguageChinese), c.chinese);
    }
}

}  // namespace
}  // namespace gm::test

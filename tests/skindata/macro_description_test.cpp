/*
 * Tests the parser that turns a text description of macros into Macro records sorted into named
 * groups. It checks the events each statement yields, the errors it reports with file and line,
 * the key-name table, and that a parsed group survives a write and read through the macro file
 * format. parseOk wraps parseMacroDescription and fails the calling test on any reported error.
 * eventsOf gathers a macro's per-event fields through eventAt so a whole sequence compares in one
 * expectation. Error inputs run from one table, each with its own kind, since the same text can be
 * legal in one kind and refused in another.
 */
#include "skindata/macro_description.h"

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "macro/key_codes.h"
#include "macro/macro_file.h"
#include "macro/macro_table.h"
#include "platform/message_sink.h"
#include "skindata/key_names.h"
#include "support/temp_dir.h"

namespace gm::skindata {
namespace {

// The RecoilMacros default accepts macros with no group line; such a description yields one group
// holding every macro, as the first test shows.
MacroDescription parseOk(const std::string& text, DescriptionKind kind = DescriptionKind::RecoilMacros) {
    std::vector<std::string> errors;
    MacroDescription d = parseMacroDescription(text, "test.txt", kind, errors);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    return d;
}

std::vector<MacroEvent> eventsOf(const Macro& m) {
    std::vector<MacroEvent> events;
    // Only the first eventCount slots are read; the arrays behind them may be longer.
    for (std::size_t i = 0; i < m.eventCount; ++i) events.push_back(eventAt(m, i));
    return events;
}

// shortcut presses its keys left to right and releases them in reverse, each event with the
// shortcut's delay of 20. tap yields a press and a release with its delay. move keeps the
// magnitudes in the two values and puts the signs in the action, so "move -3 4 6" becomes
// kActionMoveXNegYPos with 3 and 4.
TEST(MacroDescriptionTest, StatementsBecomeEventsInOrder) {
    const auto d = parseOk(R"(# a comment
macro Sample
  mode 2
  options 1 7
  shortcut LCtrl+LShift+T 20
  tap mouseleft 5
  move -3 4 6
  move 2 -1 7
  pause 300
  cpi 13 8
  cpi restore 9
end
)");
    ASSERT_EQ(d.groups.size(), 1u);
    ASSERT_EQ(d.groups[0].macros.size(), 1u);
    const Macro& m = d.groups[0].macros[0];
    EXPECT_EQ(macroName(m), u"Sample");
    EXPECT_EQ(m.playMode, 2);
    // mode 2 leaves the repeat count at 1; the error table shows a repeat with mode 2 is refused.
    EXPECT_EQ(m.repeatCount, 1);
    EXPECT_EQ(m.optionA, 1);
    EXPECT_EQ(m.optionB, 7);
    const std::vector<MacroEvent> expected = {
        {0xE0, kActionPress, 0, 0, 20},   {0xE1, kActionPress, 0, 0, 20},
        {0x17, kActionPress, 0, 0, 20},   {0x17, kActionRelease, 0, 0, 20},
        {0xE1, kActionRelease, 0, 0, 20}, {0xE0, kActionRelease, 0, 0, 20},
        {kKindLeftButton, kActionPress, 0, 0, 5}, {kKindLeftButton, kActionRelease, 0, 0, 5},
        {kKindMove, kActionMoveXNegYPos, 3, 4, 6}, {kKindMove, kActionMoveXPosYNeg, 2, 1, 7},
        {kKindPause, 0, 0, 0, 300},
        {kKindCpi, kActionSetCpi, 13, 0, 8},      {kKindCpi, kActionRestoreCpi, 0, 0, 9},
    };
    EXPECT_EQ(eventsOf(m), expected);
    // The per-kind counters tally events, so "cpi 13" and "cpi restore" count as two cpi events.
    EXPECT_EQ(m.moveCount, 2);
    EXPECT_EQ(m.cpiCount, 2);
}

// Each led event owns a step block, and value1 holds that block's index, so the two led events
// hold 0 and 1.
TEST(MacroDescriptionTest, LedStepsFillTheEventsOwnBlock) {
    const auto d = parseOk(R"(
macro Lights
  led 1 10
  step 1 1 4
  step 6 7 8
  led 2 10
end
)");
    const Macro& m = d.groups[0].macros[0];
    ASSERT_EQ(m.ledCount, 2);
    EXPECT_EQ(m.action[0], kActionLed1);
    EXPECT_EQ(m.value1[0], 0);
    EXPECT_EQ(m.value1[1], 1);
    const auto& first = m.ledBlocks[0].bytes;
    // Byte 0 holds the number of steps that followed "led 1" (2 here). The first step's three
    // values sit at bytes 4 to 6 and the second's at 8 to 10.
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ((std::vector<int>{first[4], first[5], first[6], first[8], first[9], first[10]}),
              (std::vector<int>{1, 1, 4, 6, 7, 8}));
    // "led 2" has no step lines, so its block must equal the one forNewLedEvent gives.
    EXPECT_EQ(m.ledBlocks[1], LedStepBlock::forNewLedEvent()) << "a sequence without steps keeps the default";
}

// Under the Groups kind each group line opens a group that takes every following macro until the
// next group line. Non-ASCII names come back unchanged as UTF-16.
TEST(MacroDescriptionTest, GroupsCollectTheirMacros) {
    const auto d = parseOk(R"(
group 游戏
macro 连点
  tap MouseLeft 30
end
group Office
macro Copy
  shortcut Ctrl+C 20
end
macro Paste
  shortcut Ctrl+V 20
end
)", DescriptionKind::Groups);
    ASSERT_EQ(d.groups.size(), 2u);
    EXPECT_EQ(d.groups[0].name, u"游戏");
    EXPECT_EQ(macroName(d.groups[0].macros[0]), u"连点");
    EXPECT_EQ(d.groups[1].macros.size(), 2u);
}

std::string repeated(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

// Each group gets its own name and one minimal macro, so only the group count can exceed a limit.
std::string groups(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "group G" + std::to_string(i) + "\nmacro M\n pause 1\nend\n";
    return s;
}

struct ErrorCase {
    const char* label;
    std::string text;
    DescriptionKind kind;
    const char* message;
};

// A case passes when any reported error contains its message, so other errors may come with it.
// The counts sit one past each limit: 17 steps against 16, 181 pauses against 180, 51 moves, 21
// macros, 13 groups. The same 51 pauses pass the 180-event limit of recoil macros but exceed the
// 50 events the built-in reader takes.
TEST(MacroDescriptionTest, ReportsWhatTheProgramCouldNotUse) {
    const auto R = DescriptionKind::RecoilMacros;
    const auto C = DescriptionKind::ConstMacros;
    const auto G = DescriptionKind::Groups;
    const std::vector<ErrorCase> cases = {
        {"unknown key", "macro A\n tap Hyper 5\nend\n", R, "test.txt:2: unknown key \"Hyper\""},
        {"unnamed key code", "macro A\n tap F25 5\nend\n", R, "unknown key \"F25\""},
        {"negative delay", "macro A\n pause -1\nend\n", R, "no delay"},
        {"missing end", "macro A\n pause 1\n", R, "has no \"end\""},
        {"event outside", "pause 1\n", R, "test.txt:1: \"pause\" outside a macro"},
        {"unknown statement", "macro A\n jump 1\nend\n", R, "unknown statement \"jump\""},
        {"step without led", "macro A\n pause 1\n step 1 1 1\nend\n", R, "\"step\" belongs right after"},
        {"seventeen steps", "macro A\n led 0 1\n" + repeated(" step 1 1 1\n", 17) + "end\n", R, "at most 16 steps"},
        {"mode 2 repeats", "macro A\n mode 2\n repeat 3\n pause 1\nend\n", R, "play once"},
        {"long name", "macro " + std::string(30, 'x') + "\n pause 1\nend\n", R, "longer than 29"},
        {"twice the same name", "macro A\n pause 1\nend\nmacro A\n pause 1\nend\n", R, "appears twice"},
        {"181 events", "macro A\n" + repeated(" pause 1\n", 181) + "end\n", R, "more than 180 events"},
        {"51 moves", "macro A\n" + repeated(" move 0 1 1\n", 51) + "end\n", R, "too many events of this kind"},
        {"21 recoil macros", [] { std::string s; for (int i = 0; i < 21; ++i) s += "macro W" + std::to_string(i) + "\n pause 1\nend\n"; return s; }(), R, "more than 20 macros"},
        {"built-in past its reader", "macro A\n" + repeated(" pause 1\n", 51) + "end\n", C, "at most 50 events"},
        {"built-in with lights", "macro A\n led 0 1\nend\n", C, "cannot hold LED"},
        {"group in a macro file", "group G\n", R, "groups belong to"},
        {"macro before a group", "macro A\n pause 1\nend\n", G, "before the first group"},
        {"group leaving its folder", "group ../x\n", G, "cannot be a file name"},
        {"thirteen groups", groups(13), G, "more than 12 groups"},
        {"group twice", "group A\ngroup A\n", G, "appears twice"},
    };
    for (const ErrorCase& c : cases) {
        // A fresh list per case keeps one case's messages from satisfying another.
        std::vector<std::string> errors;
        parseMacroDescription(c.text, "test.txt", c.kind, errors);
        EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(c.message))) << c.label;
    }
}

// Every named key comes back from a macro file as the same key in both languages.
TEST(MacroDescriptionTest, NamedKeysSurviveTheMacroFile) {
    // Explicit names, plus A to Z, 0 to 9, F1 to F24 and KP1 to KP9 added below, make up the whole
    // set that must resolve.
    std::vector<std::string> names = {"Enter", "Esc", "Backspace", "Tab", "Space", "Minus", "Equal",
        "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Grave", "Comma", "Period",
        "Slash", "CapsLock", "PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp", "Delete",
        "End", "PageDown", "Right", "Left", "Down", "Up", "NumLock", "KPSlash", "KPStar", "KPMinus",
        "KPPlus", "KPDot", "KP0", "Menu", "LCtrl", "LShift", "LAlt", "LWin", "RCtrl", "RShift", "RAlt",
        "RWin", "MouseLeft", "MouseMiddle", "MouseRight"};
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    for (int f = 1; f <= 24; ++f) names.push_back("F" + std::to_string(f));
    for (int k = 1; k <= 9; ++k) names.push_back("KP" + std::to_string(k));
    std::set<int> usages;
    for (const std::string& name : names) {
        const auto usage = keyUsageByName(name);
        ASSERT_TRUE(usage.has_value()) << name;
        // Each name must have a usage of its own; a second name for the same usage fails here.
        EXPECT_TRUE(usages.insert(*usage).second) << name << " shares its usage";
        for (int language : {0, 1}) {
            // Each usage goes to a virtual key and back under both language values and must return
            // unchanged.
            EXPECT_EQ(virtualKeyToHid(hidToVirtualKey(*usage), language), *usage) << name;
        }
    }
    // Letters are looked up without regard to case. Function keys start at F1 and take no leading
    // zero, so F0 and F01 are unknown, and so is the empty name.
    EXPECT_EQ(keyUsageByName("a"), keyUsageByName("A"));
    EXPECT_EQ(keyUsageByName("F1"), std::uint8_t{0x3A});
    EXPECT_EQ(keyUsageByName("F13"), std::uint8_t{0x68});
    EXPECT_FALSE(keyUsageByName("F0").has_value());
    EXPECT_FALSE(keyUsageByName("F01").has_value());
    EXPECT_FALSE(keyUsageByName("").has_value());
}

// The macro covers repeat, shortcut, down and up, move, cpi, and an led with a step. After
// writing, it is read back under each language, and the record must equal the parsed one field for
// field.
TEST(MacroDescriptionTest, ParsedMacrosReadBackUnchanged) {
    const auto d = parseOk(R"(
group G
macro Everything
  repeat 4
  shortcut LAlt+F4 20
  down MouseMiddle 10
  up MouseMiddle 10
  move 60 0 5
  cpi 2 10
  led 0 10
  step 2 3 4
end
)", DescriptionKind::Groups);
    test::TempDir dir;
    const auto path = dir / "G.dat";
    ASSERT_EQ(writeGroup(path, d.groups[0].macros, false), ini::Status::Ok);
    for (int language : {0, 1}) {
        MacroTable table;
        ASSERT_TRUE(readGroupFile(path, table, language));
        ASSERT_EQ(table.count, 1);
        EXPECT_EQ(table.records[0], d.groups[0].macros[0]);
    }
}

}  // namespace
}  // namespace gm::skindata

/*
 * Tests of the macro list commands (new, rename, delete, import, export and reset of groups and
 * macros) against a real macro folder in a TempDir. Each test starts from groups A (a1 to a3), B
 * (b1) and an empty C, with group 0 open in the table, and calls a command through a
 * GroupCommandContext bound to the fixture's groups, table, folders and language. Results are
 * checked in four places: the returned ListRefresh, the in-memory GroupList and MacroTable, the
 * files on disk, and the messages the RecordingMessageSink caught. runMacroListCommand routes menu
 * ids to the same handlers, asking first before the destructive ones.
 */
#include "editor/group_commands.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "macro/macro_line.h"
#include "macro/macro_fixtures.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::namedMacro;
using Events = ListRefresh::Events;
using Messages = std::vector<std::u16string>;

constexpr int kChinese = 0;
constexpr int kEnglish = 1;

class GroupCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Both the macro folder and the factory reset folder are created up front; "out" sits
        // outside the store and holds the export targets and the import sources.
        folders = macroFoldersFor(dir.path() / "skins", kEnglish);
        fs::create_directories(folders.macroFolder);
        fs::create_directories(folders.resetFolder);
        fs::create_directories(dir / "out");
        writeGroupFile(folders.macroFolder, u"A", {u"a1", u"a2", u"a3"});
        writeGroupFile(folders.macroFolder, u"B", {u"b1"});
        writeGroupFile(folders.macroFolder, u"C", {});
        writeIndex(folders.macroFolder, {u"A", u"B", u"C"});
        reload();
    }

    static void writeGroupFile(const fs::path& folder, const std::u16string& name,
                               const std::vector<std::u16string>& macros) {
        std::vector<Macro> records;
        for (const auto& m : macros) {
            records.push_back(namedMacro(m));
        }
        // ASSERT inside a void helper ends only the helper; the write status is checked so that a
        // failed setup write is not mistaken for a command failure.
        ASSERT_EQ(writeGroup(folder / toPath(name + u".dat"), records, false), ini::Status::Ok);
    }

    static void writeIndex(const fs::path& folder, const std::vector<std::u16string>& names) {
        GroupList list;
        for (const auto& n : names) {
            list.append(n);
        }
        ASSERT_EQ(writeGroupIndex(list, folder), ini::Status::Ok);
    }

    // The store as the program brings it up: index, names, group 0 open.
    void reload() {
        // Same order the program uses: index, then names, then the group reopened. It reopens
        // groups.currentGroup, not always group 0.
        loadGroupIndex(groups, folders.macroFolder);
        loadMacroNames(groups, folders.macroFolder);
        openGroup(groups, groups.currentGroup, true, *table, folders.macroFolder, language);
    }

    // Commands change this fixture's own groups, table and language, as the tests read them back
    // after each call.
    GroupCommandContext ctx() { return {groups, *table, folders, language}; }

    // What the macro list shows: group names, and "  name" for a macro row.
    std::vector<std::u16string> listTexts() const {
        std::vector<std::u16string> texts;
        // Group rows show their name alone; macro rows get two leading spaces, so the nesting can
        // be seen in one vector.
        for (const auto& row : buildMacroListRows(groups, state.expandedGroups)) {
            texts.push_back((row.isGroup ? u"" : u"  ") + macroListRowText(groups, row));
        }
        return texts;
    }

    std::vector<std::u16string> indexOnDisk() const {
        const fs::path index = groupIndexPath(folders.macroFolder);
        std::vector<std::u16string> names;
        // The count is read from MACRO_GROUP_NUM (default 2) and each name from MACRO_GROUP_NAME
        // under its position as the key, with a 60-unit limit per read.
        const int n = ini::readNumber(index, u"MACRO_GROUP_NUM", u"macGrpNum", 2);
        for (int i = 0; i < n; ++i) {
            names.push_back(ini::readString(index, u"MACRO_GROUP_NAME", formatInt(i), u"", 60));
        }
        return names;
    }

    std::vector<std::u16string> macrosOnDisk(const std::u16string& group) const {
        const fs::path file = folders.macroFolder / toPath(group + u".dat");
        std::vector<std::u16string> names;
        // Reads the names one by one from the group's .dat file, up to the count readMacroCount
        // returns.
        for (int i = 0; i < readMacroCount(file, 20); ++i) {
            names.push_back(readMacroName(file, i));
        }
        return names;
    }

    std::vector<std::u16string> tableNames() const {
        std::vector<std::u16string> names;
        for (int i = 0; i < table->count; ++i) {
            names.push_back(macroName(table->records[static_cast<std::size_t>(i)]));
        }
        return names;
    }

    std::vector<std::string> folderFiles() const {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(folders.macroFolder)) {
            // The lock file is left out, so the sorted list compares equal before and after a
            // write.
            if (e.path().filename() != ".gmouse.lock") {  // the writers' own lock file
                files.push_back(e.path().filename().string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Unfolds a group as a click on its row does.
    void unfold(int group) { state.expandedGroups[static_cast<std::size_t>(group)] = true; }
    // macro -1 asks for the group's own row; the index depends on which groups state shows as
    // unfolded.
    int rowOf(int group, int macro = -1) const {
        return macroListRowIndex(buildMacroListRows(groups, state.expandedGroups), group, macro);
    }

    test::TempDir dir;
    MacroFolders folders;
    int language = kEnglish;
    RecordingMessageSink sink;
    ScopedMessageSink scoped{sink};
    GroupList groups;
    std::unique_ptr<MacroTable> table = std::make_unique<MacroTable>();
    MacroListState state;
};

TEST_F(GroupCommandsTest, NewMacroGroupAppendsAnEmptyOpenGroupOnce) {
    unfold(0);
    // A is unfolded, so the new group's row is 6: A, three macros, B, C, New. The new group gets
    // an empty file of 0 bytes, becomes current, and the table is cleared.
    const ListRefresh r = newMacroGroup(ctx(), state);
    EXPECT_TRUE(r.rebuildMacroList);
    EXPECT_EQ(r.events, Events::Empty);
    EXPECT_TRUE(r.resetRepeatField);
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"C", u"New"}));
    EXPECT_TRUE(fs::exists(folders.macroFolder / "New.dat"));
    EXPECT_EQ(fs::file_size(folders.macroFolder / "New.dat"), 0u);
    EXPECT_EQ(groups.currentGroup, 3);
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(table->records[0], Macro{});
    EXPECT_EQ(listTexts(), (Messages{u"A", u"  a1", u"  a2", u"  a3", u"B", u"C", u"New"}));
    EXPECT_EQ(state.macroListSelection, 6);  // the new, last row
    EXPECT_TRUE(sink.messages().empty());

    // Without a rename, the second one meets the first.
    const std::string indexBefore = test::readText(groupIndexPath(folders.macroFolder));
    // The second call meets the name "New" already taken and is refused without rewriting the
    // index.
    const ListRefresh again = newMacroGroup(ctx(), state);
    EXPECT_FALSE(again.rebuildMacroList);
    EXPECT_EQ(sink.messages(), Messages{u"'New' Double name!"});
    EXPECT_EQ(groups.count, 4);
    EXPECT_EQ(test::readText(groupIndexPath(folders.macroFolder)), indexBefore);

    // The next start finds the new group.
    reload();
    EXPECT_EQ(groups.count, 4);
    EXPECT_EQ(groups.names[3], u"New");
}

TEST_F(GroupCommandsTest, ThirteenthGroupIsRefusedInTheInterfaceLanguage) {
    std::vector<std::u16string> names;
    // Fills the store to kMaxGroups so the next group is one over the limit.
    for (int i = 0; i < kMaxGroups; ++i) {
        names.push_back(u"G" + formatInt(i));
        writeGroupFile(folders.macroFolder, names.back(), {});
    }
    writeIndex(folders.macroFolder, names);
    reload();
    const std::pair<int, std::u16string> cases[] = {{kEnglish, u"More than limit!"},
                                                    {kChinese, u"宏组数量已超出!"}};
    for (const auto& [lang, message] : cases) {
        sink.clear();
        language = lang;
        EXPECT_FALSE(newMacroGroup(ctx(), state).rebuildMacroList);
        EXPECT_EQ(sink.messages(), Messages{message});
        EXPECT_EQ(groups.count, kMaxGroups);
        EXPECT_FALSE(fs::exists(folders.macroFolder / "New.dat"));
    }
    // Import refuses the 13th in English whatever the language.
    sink.clear();
    ScriptedFileChooser chooser;
    // Import refuses before the chooser is asked, so no file dialog request is recorded.
    EXPECT_FALSE(importMacroGroup(ctx(), state, chooser).rebuildMacroList);
    EXPECT_EQ(sink.messages(), Messages{u"More than limit!"});
    EXPECT_TRUE(chooser.requests().empty());
}

TEST_F(GroupCommandsTest, NewMacroIsAddedToTheRowsGroupAndShown) {
    // On the folded group row of B while A is open: B is opened first, A is untouched.
    const std::string aBefore = test::readText(folders.macroFolder / "A.dat");
    // On B's folded group row: B is opened into the table, "New" is appended and written to B.dat,
    // and B is unfolded with the new macro selected at row 3 (A, B, b1, New).
    const ListRefresh r = newMacro(ctx(), state, rowOf(1));
    EXPECT_TRUE(r.rebuildMacroList);
    EXPECT_EQ(r.events, Events::Empty);
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_EQ(tableNames(), (Messages{u"b1", u"New"}));
    EXPECT_EQ(macrosOnDisk(u"B"), (Messages{u"b1", u"New"}));
    EXPECT_EQ(test::readText(folders.macroFolder / "A.dat"), aBefore);
    EXPECT_EQ(state.shownMacro, 1);
    EXPECT_EQ(listTexts(), (Messages{u"A", u"B", u"  b1", u"  New", u"C"}));
    EXPECT_EQ(state.macroListSelection, 3);  // the new macro's row
    EXPECT_EQ(table->records[1].eventCount, 0);

    // A macro row of B targets the same group, so this second "New" is refused as a duplicate.
    newMacro(ctx(), state, rowOf(1, 0));
    EXPECT_EQ(sink.messages(), Messages{u"'New' Double name!"});
    EXPECT_EQ(macrosOnDisk(u"B"), (Messages{u"b1", u"New"}));

    // The empty group C (its file has no macro yet) takes one as well.
    sink.clear();
    newMacro(ctx(), state, rowOf(2));
    EXPECT_EQ(macrosOnDisk(u"C"), Messages{u"New"});
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(GroupCommandsTest, TwentyFirstMacroIsRefused) {
    std::vector<std::u16string> many;
    // Twenty macros fill group A; the twenty-first is refused and neither the file nor the table
    // changes.
    for (int i = 0; i < 20; ++i) {
        many.push_back(u"m" + formatInt(i));
    }
    writeGroupFile(folders.macroFolder, u"A", many);
    reload();
    const std::string before = test::readText(folders.macroFolder / "A.dat");
    EXPECT_FALSE(newMacro(ctx(), state, rowOf(0)).rebuildMacroList);
    EXPECT_EQ(sink.messages(), Messages{u"More than limit!"});
    EXPECT_EQ(test::readText(folders.macroFolder / "A.dat"), before);
    EXPECT_EQ(table->count, 20);
}

TEST_F(GroupCommandsTest, DeletingTheShownGroupOpensGroupZero) {
    unfold(1);
    unfold(2);
    openGroup(groups, 1, true, *table, folders.macroFolder, language);
    groups.currentGroup = 1;
    state.shownMacro = 0;
    state.macroListSelection = rowOf(1, 0);

    // B is deleted through one of its macro rows. The index is rewritten as A, C, and the old slot
    // "2" reads as empty rather than as the default "x".
    const ListRefresh r = deleteMacroGroup(ctx(), state, rowOf(1, 0));
    EXPECT_TRUE(r.rebuildMacroList);
    EXPECT_EQ(r.events, Events::Empty);
    EXPECT_TRUE(r.emptyLedDetail);
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"C"}));
    EXPECT_EQ(ini::readString(groupIndexPath(folders.macroFolder), u"MACRO_GROUP_NAME", u"2", u"x", 10), u"");
    EXPECT_FALSE(fs::exists(folders.macroFolder / "B.dat"));
    EXPECT_EQ(groups.currentGroup, 0);
    EXPECT_EQ(tableNames(), (Messages{u"a1", u"a2", u"a3"}));
    EXPECT_EQ(state.shownMacro, 0);
    EXPECT_EQ(state.macroListSelection, 0);
    // C keeps its unfolded flag as it moves up.
    EXPECT_TRUE(state.expandedGroups[1]);
    EXPECT_FALSE(state.expandedGroups[2]);
    EXPECT_TRUE(sink.messages().empty());

    // The last groups go: empty lists and an all-zero table.
    deleteMacroGroup(ctx(), state, 0);
    deleteMacroGroup(ctx(), state, 0);
    EXPECT_EQ(groups.count, 0);
    EXPECT_TRUE(listTexts().empty());
    EXPECT_EQ(table->count, 0);
    EXPECT_FALSE(table->protectedGroup);
    for (const Macro& m : table->records) {
        EXPECT_EQ(m, Macro{});
    }
    EXPECT_TRUE(indexOnDisk().empty());
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"macroGrp.ini"});
    // With no group at all, the commands on rows do nothing.
    EXPECT_FALSE(deleteMacroGroup(ctx(), state, 0).rebuildMacroList);
    EXPECT_FALSE(newMacro(ctx(), state, 0).rebuildMacroList);
    EXPECT_FALSE(deleteMacro(ctx(), state, 0).rebuildMacroList);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(GroupCommandsTest, ResetAllGroupsRestoresTheFactoryGroupsFolded) {
    // The factory set has its own index, files and a subfolder; the subfolder is copied too, as
    // folderFiles later shows "sub".
    writeGroupFile(folders.resetFolder, u"F1", {u"f"});
    writeGroupFile(folders.resetFolder, u"F2", {u"g", u"h"});
    writeIndex(folders.resetFolder, {u"F1", u"F2"});
    fs::create_directories(folders.resetFolder / "sub");
    test::writeText(folders.resetFolder / "sub" / "note.txt", "x");
    newMacroGroup(ctx(), state);
    unfold(0);
    state.macroListSelection = 2;
    state.shownMacro = 1;

    // Reset replaces every group, including the "New" one made just before, opens group 0, selects
    // row 0 and folds all groups.
    const ListRefresh r = resetAllMacroGroups(ctx(), state);
    EXPECT_TRUE(r.rebuildMacroList);
    EXPECT_EQ(r.events, Events::Empty);
    EXPECT_TRUE(r.emptyLedDetail);
    EXPECT_EQ(listTexts(), (Messages{u"F1", u"F2"}));
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"F1.dat", "F2.dat", "macroGrp.ini", "sub"}));
    EXPECT_EQ(groups.currentGroup, 0);
    EXPECT_EQ(tableNames(), Messages{u"f"});
    EXPECT_EQ(state.macroListSelection, 0);
    EXPECT_EQ(state.shownMacro, 0);
    for (bool unfolded : state.expandedGroups) {
        EXPECT_FALSE(unfolded);
    }
    // The factory folder is only read.
    EXPECT_TRUE(fs::exists(folders.resetFolder / "F2.dat"));
}

TEST_F(GroupCommandsTest, ResetWithoutAFactorySetKeepsEverything) {
    openGroup(groups, 1, true, *table, folders.macroFolder, language);
    groups.currentGroup = 1;
    const auto before = folderFiles();
    // With no factory index the reset says so and changes nothing, not even which group the table
    // holds.
    EXPECT_FALSE(resetAllMacroGroups(ctx(), state).rebuildMacroList);
    EXPECT_EQ(sink.messages(), Messages{u"Can't find the file."});
    EXPECT_EQ(folderFiles(), before);
    EXPECT_EQ(groups.currentGroup, 1);  // still the group the table holds
    EXPECT_EQ(tableNames(), Messages{u"b1"});
}

TEST_F(GroupCommandsTest, RenameMacro) {
    unfold(0);
    // Row of a2 once A is unfolded; every case renames the same macro, so each starts from the
    // previous case's result.
    const int row = rowOf(0, 1);  // a2
    const std::u16string longName(40, u'x');
    const struct {
        std::u16string text;
        std::u16string message;  // empty: renamed
        std::u16string stored;   // the name of macro 1 afterwards
    } cases[] = {
        {u"", u"名称不能为空!", u"a2"},
        {u"a3", u"'a3' Double name!", u"a2"},
        {u"a1", u"'a1' Double name!", u"a2"},
        {u"A1", u"", u"A1"},  // names compare case-sensitively
        {u"宏 two", u"", u"宏 two"},
        // The name field keeps 29 units, and the user is told.
        {longName, u"The name is longer than 29 characters: it is kept as \"" + std::u16string(29, u'x') + u"\".",
         std::u16string(29, u'x')},
        {longName + u"y", u"", std::u16string(29, u'x')},  // the same stored name: no change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        sink.clear();
        // Refused or not, each rename rebuilds the list and refills the events with macro 1 still
        // shown.
        const ListRefresh r = RenameFromList(ctx(), state, row, c.text);
        EXPECT_TRUE(r.rebuildMacroList);
        EXPECT_EQ(r.events, Events::Refill);
        EXPECT_EQ(state.shownMacro, 1);
        EXPECT_EQ(sink.messages(), c.message.empty() ? Messages{} : Messages{c.message});
        EXPECT_EQ(macroName(table->records[1]), c.stored);
        EXPECT_EQ(macrosOnDisk(u"A"), (Messages{u"a1", c.stored, u"a3"}));
        // The rebuilt row shows the stored name: a refused one comes back.
        EXPECT_EQ(listTexts()[static_cast<std::size_t>(row)], u"  " + c.stored);
    }
    // The other macros' events are untouched.
    EXPECT_EQ(table->records[0], namedMacro(u"a1"));
}

TEST_F(GroupCommandsTest, RenameGroup) {
    const std::string aContent = test::readText(folders.macroFolder / "A.dat");
    // A folder named Blocked.dat makes copying the group file to that name fail.
    fs::create_directories(folders.macroFolder / "Blocked.dat");  // no file can be made there
    const struct {
        std::u16string text;
        std::u16string message;  // empty: renamed
    } refused[] = {
        {u"", u"名称不能为空!"},
        {u"B", u"Double name!"},
        {u"a/b", u"Invalid: Delete Invalid character"},
        {u"..", u"Invalid: Delete Invalid character"},
        {u"tab\there", u"Invalid: Delete Invalid character"},
        {u" lead", u"Invalid: Delete Invalid character"},   // the index reader drops the blank
        {u"trail ", u"Invalid: Delete Invalid character"},
        {u"\"quoted\"", u"Invalid: Delete Invalid character"},  // and the quotes
        {u"Blocked", u"Invalid: Delete Invalid character"},     // the copy fails
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(toUtf8(c.text));
        sink.clear();
        EXPECT_TRUE(RenameFromList(ctx(), state, 0, c.text).rebuildMacroList);
        EXPECT_EQ(sink.messages(), Messages{c.message});
        EXPECT_EQ(groups.names[0], u"A");
        EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"C"}));
        EXPECT_EQ(test::readText(folders.macroFolder / "A.dat"), aContent);
        EXPECT_EQ(listTexts()[0], u"A");
    }
    // No refused name left a file in the folder above the macro folder.
    EXPECT_FALSE(fs::exists(folders.macroFolder.parent_path() / "b.dat"));

    sink.clear();
    // The rename copies A.dat to the new name and removes the old file; the events are kept
    // because the open group's macros are unchanged.
    const ListRefresh r = RenameFromList(ctx(), state, 0, u"Renamed 宏");
    EXPECT_EQ(r.events, Events::Keep);
    EXPECT_TRUE(sink.messages().empty());
    EXPECT_EQ(indexOnDisk(), (Messages{u"Renamed 宏", u"B", u"C"}));
    EXPECT_EQ(test::readText(folders.macroFolder / toPath(u"Renamed 宏.dat")), aContent);
    EXPECT_FALSE(fs::exists(folders.macroFolder / "A.dat"));
    EXPECT_EQ(tableNames(), (Messages{u"a1", u"a2", u"a3"}));

    // A name as long as the index keeps; a longer one is cut to that length, with a word
    // in the interface language.
    sink.clear();
    // Seventy units are cut to the 59 the index keeps; under language 0 the same notice comes in
    // Chinese.
    RenameFromList(ctx(), state, 0, std::u16string(70, u'n'));
    EXPECT_EQ(groups.names[0], std::u16string(59, u'n'));
    EXPECT_EQ(sink.messages(), Messages{u"The name is longer than 59 characters: it is kept as \"" +
                                        std::u16string(59, u'n') + u"\"."});
    language = 0;
    sink.clear();
    RenameFromList(ctx(), state, 0, std::u16string(60, u'm'));
    EXPECT_EQ(sink.messages(), Messages{u"名称超过 59 个字符，保存为“" + std::u16string(59, u'm') + u"”。"});
    language = kEnglish;
    // The reload shows the cut name and the macro names were stored.
    reload();
    EXPECT_EQ(groups.count, 3);
    EXPECT_EQ(groups.names[0], std::u16string(59, u'm'));
    EXPECT_EQ(groups.macroNames[0][2], u"a3");

    // Renaming a group that is not open opens it.
    RenameFromList(ctx(), state, 1, u"B2");
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_EQ(tableNames(), Messages{u"b1"});
}

TEST_F(GroupCommandsTest, RenameWithoutAFileOrARow) {
    fs::remove(folders.macroFolder / "C.dat");
    // With C.dat missing the index entry is still renamed, and the missing file is reported.
    EXPECT_TRUE(RenameFromList(ctx(), state, 2, u"D").rebuildMacroList);
    EXPECT_EQ(sink.messages(), Messages{u"not find File!"});
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"D"}));

    // Row 3 is past the three folded group rows, so like -1 and 99 it selects nothing.
    for (int row : {-1, 3, 99}) {
        sink.clear();
        EXPECT_FALSE(RenameFromList(ctx(), state, row, u"X").rebuildMacroList);
        EXPECT_EQ(sink.messages(), Messages{u"请选择条目"});
    }
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"D"}));
}

TEST_F(GroupCommandsTest, DeleteMacroSelectsTheRowAbove) {
    unfold(0);
    unfold(1);
    // The middle macro: the one before it is shown.
    ListRefresh r = deleteMacro(ctx(), state, rowOf(0, 1));
    EXPECT_TRUE(r.rebuildMacroList);
    EXPECT_EQ(r.events, Events::Refill);
    EXPECT_FALSE(r.resetRepeatField);
    EXPECT_EQ(state.shownMacro, 0);
    EXPECT_EQ(state.macroListSelection, rowOf(0, 0));
    EXPECT_EQ(tableNames(), (Messages{u"a1", u"a3"}));
    EXPECT_EQ(table->records[2], Macro{});
    EXPECT_EQ(macrosOnDisk(u"A"), (Messages{u"a1", u"a3"}));
    EXPECT_EQ(listTexts(), (Messages{u"A", u"  a1", u"  a3", u"B", u"  b1", u"C"}));

    // The first macro: the group row is selected and no macro is shown.
    r = deleteMacro(ctx(), state, rowOf(0, 0));
    EXPECT_EQ(r.events, Events::Empty);
    EXPECT_TRUE(r.resetRepeatField);
    EXPECT_EQ(state.macroListSelection, 0);
    EXPECT_EQ(state.shownMacro, 0);
    EXPECT_EQ(macrosOnDisk(u"A"), Messages{u"a3"});

    // A macro of a group that is not open: that group is opened and written.
    deleteMacro(ctx(), state, rowOf(1, 0));
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_EQ(macrosOnDisk(u"B"), Messages{});
    EXPECT_EQ(macrosOnDisk(u"A"), Messages{u"a3"});
    EXPECT_EQ(listTexts(), (Messages{u"A", u"  a3", u"B", u"C"}));
    EXPECT_TRUE(sink.messages().empty());

    // On a group row there is no macro to delete.
    const std::pair<int, std::u16string> cases[] = {{kEnglish, u"Please select a macro"},
                                                    {kChinese, u"请选择一个宏"}};
    for (const auto& [lang, message] : cases) {
        sink.clear();
        language = lang;
        // Row 0 is a group row, so there is no macro to delete and the message follows the
        // language.
        EXPECT_FALSE(deleteMacro(ctx(), state, 0).rebuildMacroList);
        EXPECT_EQ(sink.messages(), Messages{message});
    }
    EXPECT_EQ(macrosOnDisk(u"A"), Messages{u"a3"});
}

TEST_F(GroupCommandsTest, ImportOfAnExportedGroup) {
    // The chooser gives the same path twice: once for the export, once for the import.
    ScriptedFileChooser chooser({fromPath(dir / "out" / "Copy.dat"), fromPath(dir / "out" / "Copy.dat")});
    // Exported from B's row while A is open.
    EXPECT_FALSE(exportMacroGroup(ctx(), state, rowOf(1), chooser, true).rebuildMacroList);
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_FALSE(table->protectedGroup);

    // The import is named after the file, opened protected and unfolded, and its row 3 is
    // selected.
    const ListRefresh r = importMacroGroup(ctx(), state, chooser);
    EXPECT_TRUE(r.rebuildMacroList);
    EXPECT_EQ(r.events, Events::Empty);
    EXPECT_TRUE(r.resetRepeatField);
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"C", u"Copy"}));
    EXPECT_EQ(groups.currentGroup, 3);
    EXPECT_TRUE(table->protectedGroup);
    EXPECT_EQ(tableNames(), Messages{u"b1"});
    EXPECT_EQ(listTexts(), (Messages{u"A", u"B", u"C", u"Copy", u"  b1"}));
    EXPECT_EQ(state.macroListSelection, 3);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(GroupCommandsTest, DamagedFilesAreNotImported) {
    const std::string line = test::lineOf(namedMacro(u"ok"));
    // Each file is broken in a different way. Garbled.dat replaces the two characters at offset
    // 300 with "zz", and Binary.dat is built with an explicit length so the leading zero byte is
    // kept.
    const std::pair<std::string, std::string> damaged[] = {
        {"Text.dat", "just some text\n"},
        {"NoCount.dat", "[Init]\r\nDAT_VER=3\r\n[Macros]\r\n0=" + line + "\r\n"},
        {"Letters.dat", "[Macros]\r\nmacroNum=two\r\n"},
        {"TooMany.dat", "[Macros]\r\nmacroNum=25\r\n"},
        {"Missing.dat", "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=2\r\n0=" + line + "\r\n"},
        {"Cut.dat", "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=1\r\n0=" + line.substr(0, 100) + "\r\n"},
        {"Garbled.dat", "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=1\r\n0=" + line.substr(0, 300) +
                            "zz" + line.substr(302) + "\r\n"},
        {"Binary.dat", std::string("\x00\xff\xfe\x01[Macros]", 12)},
    };
    for (const auto& [name, text] : damaged) {
        test::writeText(dir / "out" / name, text);
    }
    // A folder and an absent path are also tried as import sources.
    fs::create_directories(dir / "out" / "Folder.dat");
    const std::string indexBefore = test::readText(groupIndexPath(folders.macroFolder));
    const auto filesBefore = folderFiles();
    table->protectedGroup = false;
    const Macro firstBefore = table->records[0];
    for (const auto& file : {"Text.dat", "NoCount.dat", "Letters.dat", "TooMany.dat", "Missing.dat",
                             "Cut.dat", "Garbled.dat", "Binary.dat", "Folder.dat", "Absent.dat"}) {
        SCOPED_TRACE(file);
        sink.clear();
        ScriptedFileChooser chooser({fromPath(dir / "out" / file)});
        EXPECT_FALSE(importMacroGroup(ctx(), state, chooser).rebuildMacroList);
        // Unreadable or damaged: the file is named with what is wrong with it.
        ASSERT_EQ(sink.messages().size(), 1u);
        const std::u16string text = sink.messages()[0];
        const std::u16string named = u"Can't read the file " + fromPath(dir / "out" / file) + u": ";
        EXPECT_EQ(text.rfind(named, 0), 0u) << toUtf8(text);
        EXPECT_GT(text.size(), named.size() + 4) << toUtf8(text);
        EXPECT_EQ(test::readText(groupIndexPath(folders.macroFolder)), indexBefore);
        EXPECT_EQ(folderFiles(), filesBefore);
        EXPECT_EQ(groups.count, 3);
        EXPECT_EQ(groups.currentGroup, 0);
        EXPECT_EQ(table->count, 3);
        EXPECT_EQ(table->records[0], firstBefore);
    }

    // An empty file is an empty group, and a whole file after it imports as usual.
    test::writeText(dir / "out" / "Empty.dat", "");
    test::writeText(dir / "out" / "Good.dat", "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=1\r\n0=" + line + "\r\n");
    sink.clear();
    ScriptedFileChooser chooser({fromPath(dir / "out" / "Empty.dat"), fromPath(dir / "out" / "Good.dat")});
    EXPECT_TRUE(importMacroGroup(ctx(), state, chooser).rebuildMacroList);
    EXPECT_TRUE(importMacroGroup(ctx(), state, chooser).rebuildMacroList);
    EXPECT_TRUE(sink.messages().empty());
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"C", u"Empty", u"Good"}));
    EXPECT_EQ(tableNames(), Messages{u"ok"});
}

TEST_F(GroupCommandsTest, AProtectedExportLeavesTheOpenGroupAndItsFileAsTheyWere) {
    const std::string before = test::readText(folders.macroFolder / "A.dat");
    ScriptedFileChooser chooser({fromPath(dir / "out" / "Locked.dat")});
    // From a macro row: the shown macro is still shown after the export.
    state.expandedGroups[0] = true;
    // Row 1 is a1 while A is unfolded, so the events are refilled. The export writes a marker line
    // to Locked.dat only, not to A.dat.
    const ListRefresh r = exportMacroGroup(ctx(), state, 1, chooser, true);
    EXPECT_EQ(r.events, Events::Refill);
    EXPECT_FALSE(table->protectedGroup);
    EXPECT_EQ(test::readText(folders.macroFolder / "A.dat"), before);
    EXPECT_NE(test::readText(dir / "out" / "Locked.dat").find("MacMd5=MacMd5"), std::string::npos);

    // A whole-group write afterwards (deleting a macro) carries no marker into A's file,
    // and the group can still be edited.
    EXPECT_TRUE(deleteMacro(ctx(), state, 1).rebuildMacroList);
    EXPECT_EQ(test::readText(folders.macroFolder / "A.dat").find("MacMd5"), std::string::npos);
    openGroup(groups, 0, true, *table, folders.macroFolder, 1);
    EXPECT_FALSE(table->protectedGroup);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(GroupCommandsTest, FailedExportSaysSoAndKeepsTheProtection) {
    // The first answer points into a folder that does not exist; the nullopt answer cancels the
    // second export without a message.
    ScriptedFileChooser chooser({fromPath(dir / "out" / "no-such-folder" / "x.dat"), std::nullopt});
    EXPECT_FALSE(exportMacroGroup(ctx(), state, 0, chooser, true).rebuildMacroList);
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].rfind(u"Can't save the file ", 0), 0u);
    EXPECT_FALSE(table->protectedGroup);

    sink.clear();
    exportMacroGroup(ctx(), state, 0, chooser, true);  // cancelled
    EXPECT_TRUE(sink.messages().empty());
    EXPECT_FALSE(table->protectedGroup);
}

TEST_F(GroupCommandsTest, DeletingAGroupAndResettingAllAskFirst) {
    const auto filesBefore = folderFiles();
    // Questions are answered "no"; the sink records each question as its message.
    sink.setAnswer(false);
    struct Case {
        std::int32_t command;
        int language;
        std::u16string question;
    };
    const Case cases[] = {
        {ID_DELETE_MACRO_GROUP, kEnglish,
         u"Delete the macro group \"B\" with all its macros? This cannot be undone."},
        {ID_DELETE_MACRO_GROUP, 0, u"删除宏组“B”及其所有宏吗？此操作无法撤销。"},
        {ID_RESET_ALL_GROUPS, kEnglish, resetAllGroupsQuestion(kEnglish)},
        {ID_RESET_ALL_GROUPS, 0, resetAllGroupsQuestion(0)},
    };
    for (const Case& c : cases) {
        sink.clear();
        language = c.language;
        ScriptedFileChooser chooser;
        const auto r = runMacroListCommand(c.command, ctx(), state, rowOf(1), chooser);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->rebuildMacroList);
        EXPECT_EQ(sink.messages(), Messages{c.question});
        // A "no" leaves every group and file where it was.
        EXPECT_EQ(groups.count, 3);
        EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"B", u"C"}));
        EXPECT_EQ(folderFiles(), filesBefore);
    }
    EXPECT_NE(resetAllGroupsQuestion(0), resetAllGroupsQuestion(kEnglish));

    // A "yes" lets the same command delete B.
    sink.setAnswer(true);
    ScriptedFileChooser chooser;
    EXPECT_TRUE(runMacroListCommand(ID_DELETE_MACRO_GROUP, ctx(), state, rowOf(1), chooser)->rebuildMacroList);
    EXPECT_EQ(indexOnDisk(), (Messages{u"A", u"C"}));
}

TEST_F(GroupCommandsTest, MenuCommandsReachTheirHandlers) {
    ScriptedFileChooser chooser;
    // An id with no handler gives no value.
    EXPECT_FALSE(runMacroListCommand(32861, ctx(), state, 0, chooser).has_value());
    // The renames only start the in-place edit, which the list does.
    for (std::int32_t command : {ID_RENAME_GROUP, ID_RENAME_MACRO}) {
        const auto r = runMacroListCommand(command, ctx(), state, 0, chooser);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->rebuildMacroList);
    }
    EXPECT_TRUE(runMacroListCommand(ID_NEW_MACRO_GROUP, ctx(), state, 0, chooser)->rebuildMacroList);
    EXPECT_EQ(groups.names[3], u"New");
    // The New group is at row 3 because nothing is unfolded; the sink's default answer lets the
    // delete go ahead after asking.
    EXPECT_TRUE(runMacroListCommand(ID_DELETE_MACRO_GROUP, ctx(), state, 3, chooser)->rebuildMacroList);
    EXPECT_EQ(groups.count, 3);
    EXPECT_EQ(sink.messages(), Messages{deleteGroupQuestion(u"New", kEnglish)});
    sink.clear();
    EXPECT_TRUE(runMacroListCommand(ID_NEW_MACRO, ctx(), state, 0, chooser)->rebuildMacroList);
    EXPECT_EQ(macrosOnDisk(u"A").back(), u"New");
    // newMacro unfolded A, so rowOf(0, 3) is the macro just added.
    EXPECT_TRUE(runMacroListCommand(ID_DELETE_MACRO, ctx(), state, rowOf(0, 3), chooser)->rebuildMacroList);
    EXPECT_EQ(macrosOnDisk(u"A").size(), 3u);
    // Three cancels, one for each file dialog the import and the two exports open; the first asks
    // to open, the second to save.
    chooser.addAnswer(std::nullopt);
    chooser.addAnswer(std::nullopt);
    chooser.addAnswer(std::nullopt);
    runMacroListCommand(ID_IMPORT_GROUP, ctx(), state, 0, chooser);
    runMacroListCommand(ID_EXPORT_GROUP, ctx(), state, 0, chooser);
    runMacroListCommand(ID_EXPORT_GROUP_PROTECTED, ctx(), state, 0, chooser);
    ASSERT_EQ(chooser.requests().size(), 3u);
    EXPECT_EQ(chooser.requests()[0].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(chooser.requests()[1].mode, FileDialogRequest::Mode::Save);
    EXPECT_TRUE(sink.messages().empty());
}

}  // namespace
}  // namespace gm

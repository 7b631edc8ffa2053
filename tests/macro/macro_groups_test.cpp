/*
 * Tests the macro group layer: finding the language folders, loading and repairing the group
 * index, opening groups into a MacroTable, reading single macros and names, resetting to the
 * factory set, and the GroupList container. The fixture writes group files with writeGroup and an
 * index with writeIndex in the English macro folder. Each test then calls the function under test
 * and reads the index back with indexNames to see whether it was rewritten. Most tests also check
 * the recording sink, so a message that should not appear fails the test.
 */
#include "macro/macro_groups.h"

#include <memory>

#include <gtest/gtest.h>

#include "macro/folder_ops.h"
#include "macro/macro_file.h"
#include "macro_fixtures.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::lineOf;
using test::namedMacro;
using test::writeText;

constexpr int kEnglish = 1;

class MacroGroupsTest : public testing::Test {
protected:
    void SetUp() override {
        // For language 1 these are INI_EN/macro and INI_EN/macroReset under the temporary skins
        // folder.
        folders = macroFoldersFor(dir / "skins", kEnglish);
        fs::create_directories(folders.macroFolder);
    }

    fs::path folder() const { return folders.macroFolder; }

    // A count below 0 means the number of names is used; any other count lets a test write an
    // index whose number and names disagree.
    void writeIndex(const std::vector<std::string>& names, int count = -1) {
        std::string text = "[MACRO_GROUP_NUM]\r\nmacGrpNum=" +
                           std::to_string(count < 0 ? static_cast<int>(names.size()) : count) +
                           "\r\n[MACRO_GROUP_NAME]\r\n";
        for (std::size_t i = 0; i < names.size(); ++i) {
            text += std::to_string(i) + "=" + names[i] + "\r\n";
        }
        writeText(folder() / "macroGrp.ini", text);
    }

    // A group file with the named macros, written as the program writes it.
    void writeGroupFile(const fs::path& path, const std::vector<std::u16string>& macros) {
        std::vector<Macro> records;
        for (const auto& name : macros) {
            records.push_back(namedMacro(name));
        }
        fs::create_directories(path.parent_path());
        ASSERT_EQ(writeGroup(path, records, false), ini::Status::Ok);
    }

    // Reads macGrpNum names back from keys 0 upward, so a test can compare the index file with the
    // expected list.
    std::vector<std::u16string> indexNames() {
        std::vector<std::u16string> names;
        const fs::path index = groupIndexPath(folder());
        const int n = ini::readNumber(index, u"MACRO_GROUP_NUM", u"macGrpNum", 2);
        for (int i = 0; i < n; ++i) {
            names.push_back(ini::readString(index, u"MACRO_GROUP_NAME", formatInt(i), u"", 60));
        }
        return names;
    }

    test::TempDir dir;
    MacroFolders folders;
    RecordingMessageSink sink;
    ScopedMessageSink scoped{sink};
    GroupList groups;
    std::unique_ptr<MacroTable> table = std::make_unique<MacroTable>();
};

TEST_F(MacroGroupsTest, FoldersFollowTheLanguage) {
    // Language 0 gives INI_CN, 1 gives INI_EN, and an unknown value such as 5 falls back to
    // INI_CN.
    EXPECT_EQ(macroFoldersFor("/s", 0).macroFolder, fs::path("/s/INI_CN/macro"));
    EXPECT_EQ(macroFoldersFor("/s", 0).resetFolder, fs::path("/s/INI_CN/macroReset"));
    EXPECT_EQ(macroFoldersFor("/s", 1).macroFolder, fs::path("/s/INI_EN/macro"));
    EXPECT_EQ(macroFoldersFor("/s", 1).resetFolder, fs::path("/s/INI_EN/macroReset"));
    EXPECT_EQ(macroFoldersFor("/s", 5).macroFolder, fs::path("/s/INI_CN/macro"));
}

TEST_F(MacroGroupsTest, LoadGroupIndexDropsGroupsWithoutFiles) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::u16string>>> cases = {
        {{"A", "C", "D"}, {u"A", u"C", u"D"}},  // B missing
        {{"A", "D"}, {u"A", u"D"}},             // B and C missing, adjacent
        {{}, {}},                               // all missing
    };
    for (const auto& [present, expected] : cases) {
        // Clear the files of the previous case so that only this case's groups exist.
        for (const char* name : {"A", "B", "C", "D"}) {
            fs::remove(folder() / (std::string(name) + ".dat"));
        }
        for (const auto& name : present) {
            writeGroupFile(folder() / (name + ".dat"), {u"m"});
        }
        // The index lists all four names in every case, so the cases differ only in which files
        // are missing.
        writeIndex({"A", "B", "C", "D"});
        loadGroupIndex(groups, folder());
        ASSERT_EQ(groups.count, static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(groups.names[i], expected[i]);
        }
        // The slot just past the kept names must be blank, not left over from the previous case.
        EXPECT_EQ(groups.names[expected.size()], u"");
        EXPECT_EQ(indexNames(), expected);
        const fs::path index = groupIndexPath(folder());
        // The rewritten index keeps keys up to 19 with empty values: a read with the default
        // absent returns an empty string, so each key is present.
        for (int i = static_cast<int>(expected.size()); i < 20; ++i) {
            EXPECT_EQ(ini::readString(index, u"MACRO_GROUP_NAME", formatInt(i), u"absent", 60), u"") << i;
        }
    }
    EXPECT_TRUE(sink.messages().empty());
}

// A load that must write nothing keeps every listed group (so that button codes keep
// naming their groups) and leaves the index byte for byte as it was.
TEST_F(MacroGroupsTest, LoadAsListedKeepsTheIndexAndItsGroups) {
    writeGroupFile(folder() / "A.dat", {u"m"});
    writeIndex({"A", "B", "C"});
    const std::string before = test::readText(groupIndexPath(folder()));
    // AsListed keeps B and C although their files are missing.
    loadGroupIndex(groups, folder(), GroupIndexLoad::AsListed);
    EXPECT_EQ(groups.count, 3);
    EXPECT_EQ(groups.names[1], u"B");
    EXPECT_EQ(test::readText(groupIndexPath(folder())), before);
    EXPECT_TRUE(sink.messages().empty());
}

// A group file that is there but damaged is refused with its reason, never shown as an
// empty group; the table stays as it was. The empty file of a new group opens.
TEST_F(MacroGroupsTest, OpeningADamagedGroupSaysWhy) {
    writeGroupFile(folder() / "A.dat", {u"a1", u"a2"});
    groups.append(u"A");
    groups.append(u"B");
    groups.append(u"C");
    ASSERT_TRUE(openGroup(groups, 0, true, *table, folder(), kEnglish));
    writeText(folder() / "B.dat", "[Macros]\r\nmacroNum=3\r\n0=001\r\n");
    EXPECT_FALSE(openGroup(groups, 1, true, *table, folder(), kEnglish));
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Can't read the file " + fromPath(folder() / "B.dat") +
                                                           u": macro 0 of [Macros] is missing, cut or damaged."});
    // The table still holds group A's two macros after the refused open.
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(macroName(table->records[1]), u"a2");
    sink.clear();
    // An empty file, as a new group has, opens without a message.
    writeText(folder() / "C.dat", "");
    EXPECT_TRUE(openGroup(groups, 2, true, *table, folder(), kEnglish));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroGroupsTest, MissingIndexAndOversizedCount) {
    // Stale state that a missing index must clear.
    groups.count = 3;
    groups.names[1] = u"old";
    loadGroupIndex(groups, folder());
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Can't find the file."});
    EXPECT_EQ(groups.count, 0);
    EXPECT_EQ(groups.names[1], u"");

    std::vector<std::string> names;
    // Fifteen groups, each with a file, against kMaxGroups slots.
    for (int i = 0; i < 15; ++i) {
        names.push_back("G" + std::to_string(i));
        writeGroupFile(folder() / (names.back() + ".dat"), {u"m"});
    }
    writeIndex(names);
    const std::string before = test::readText(groupIndexPath(folder()));
    loadGroupIndex(groups, folder());
    // The count is clipped to kMaxGroups, names G0 to G11 are kept, and the index file is not
    // rewritten.
    EXPECT_EQ(groups.count, kMaxGroups);
    EXPECT_EQ(groups.names[11], u"G11");
    EXPECT_EQ(test::readText(groupIndexPath(folder())), before);  // nothing dropped, nothing written
}

TEST_F(MacroGroupsTest, NamesThatCouldLeaveTheFolderAreDropped) {
    // Each bad name has a file where an unchecked path would find it.
    writeGroupFile(folder().parent_path() / "escape.dat", {u"outside"});
    writeGroupFile(folder() / "..dat", {u"dot"});
    writeGroupFile(folder() / "...dat", {u"dotdot"});
    writeGroupFile(folder() / "sub" / "x.dat", {u"sub"});
    writeGroupFile(folder() / "a\\b.dat", {u"backslash"});
    writeGroupFile(folder() / "ctl\x01.dat", {u"control"});
    writeGroupFile(folder() / "good.dat", {u"fine"});
    // Each entry tries a parent folder, a dot name, a subfolder, a backslash or a control
    // character; only good passes.
    writeIndex({"../escape", ".", "..", "sub/x", "a\\b", "ctl\x01", "good"});
    loadGroupIndex(groups, folder());
    ASSERT_EQ(groups.count, 1);
    EXPECT_EQ(groups.names[0], u"good");
    EXPECT_EQ(indexNames(), std::vector<std::u16string>{u"good"});
    // The file outside the folder is left in place.
    EXPECT_TRUE(fs::exists(folder().parent_path() / "escape.dat"));
}

TEST(GroupNames, Usable) {
    // The limit is in UTF-8 bytes: 251 x characters pass and 252 fail, and 84 CJK characters of
    // three bytes each make 252 and fail too; 251 plus the four of .dat makes 255.
    const std::pair<std::u16string, bool> cases[] = {
        {u"Group 1", true}, {u"宏组", true}, {u"", true}, {u"a.b", true}, {u"...x", true},
        {u".", false}, {u"..", false}, {u"a/b", false}, {u"/abs", false}, {u"a\\b", false},
        {u"line\nbreak", false}, {u"tab\t", false}, {std::u16string(1, u'\0'), false},
        {std::u16string(251, u'x'), true}, {std::u16string(252, u'x'), false},
        {std::u16string(84, u'宏'), false},  // 252 bytes in UTF-8, + ".dat" too long
    };
    for (const auto& [name, usable] : cases) {
        EXPECT_EQ(isUsableGroupName(name), usable) << toUtf8(name);
        // For each case, groupFilePath gives a path just when the name is usable.
        EXPECT_EQ(groupFilePath("/m", name).has_value(), usable);
    }
    EXPECT_EQ(*groupFilePath("/m", u"G"), fs::path("/m/G.dat"));
    // An empty name is usable and gives the file .dat.
    EXPECT_EQ(*groupFilePath("/m", u""), fs::path("/m/.dat"));
}

TEST_F(MacroGroupsTest, WriteGroupIndexRefusesUnusableNames) {
    groups.append(u"A");
    groups.append(u"../B");
    // The whole write is refused when one name is unusable, and no index file is created.
    EXPECT_EQ(writeGroupIndex(groups, folder()), ini::Status::ControlCharacter);
    EXPECT_FALSE(fs::exists(groupIndexPath(folder())));
    groups.remove(1);
    EXPECT_EQ(writeGroupIndex(groups, folder()), ini::Status::Ok);
    EXPECT_EQ(indexNames(), std::vector<std::u16string>{u"A"});
}

TEST_F(MacroGroupsTest, OpenGroup) {
    writeGroupFile(folder() / "A.dat", {u"a1", u"a2"});
    groups.append(u"A");
    groups.append(u"B");
    // With false the file is not read, so the count stays 0.
    EXPECT_TRUE(openGroup(groups, 0, false, *table, folder(), kEnglish));
    EXPECT_EQ(table->count, 0);
    EXPECT_TRUE(openGroup(groups, 0, true, *table, folder(), kEnglish));
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(macroName(table->records[1]), u"a2");
    // B has no file, 2 is past the count and -1 is negative: each fails without a message and
    // leaves the table.
    EXPECT_FALSE(openGroup(groups, 1, true, *table, folder(), kEnglish));
    EXPECT_FALSE(openGroup(groups, 2, true, *table, folder(), kEnglish));
    EXPECT_FALSE(openGroup(groups, -1, true, *table, folder(), kEnglish));
    EXPECT_EQ(table->count, 2);  // a missing file leaves the table
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroGroupsTest, LoadMacroNames) {
    writeGroupFile(folder() / "A.dat", {u"a1", u"a2"});
    writeGroupFile(folder() / "B.dat", {u"b1"});
    // Many declares 25 macros but has one line; None declares 0.
    writeText(folder() / "Many.dat", "[Macros]\r\nmacroNum=25\r\n0=" + lineOf(namedMacro(u"new")) + "\r\n");
    writeText(folder() / "None.dat", "[Macros]\r\nmacroNum=0\r\n");
    for (const char16_t* name : {u"A", u"B", u"Many", u"None"}) {
        groups.append(name);
    }
    // Stale names: slot 5 of B is past its one macro, and group 7 is past the four groups.
    groups.macroNames[1][5] = u"gone";
    groups.macroNames[2][0] = u"before";
    groups.macroNames[3][0] = u"before";
    groups.macroNames[7][0] = u"beyond";
    loadMacroNames(groups, folder());
    EXPECT_EQ(groups.macroCounts[0], 2);
    EXPECT_EQ(groups.macroNames[0][0], u"a1");
    EXPECT_EQ(groups.macroNames[0][1], u"a2");
    EXPECT_EQ(groups.macroNames[0][2], u"");
    EXPECT_EQ(groups.macroNames[1][0], u"b1");
    EXPECT_EQ(groups.macroNames[1][5], u"");
    // More than a group holds, and none: the names stay; the count stays within 20.
    EXPECT_EQ(groups.macroCounts[2], 20);
    EXPECT_EQ(groups.macroNames[2][0], u"before");
    EXPECT_EQ(groups.macroCounts[3], 0);
    EXPECT_EQ(groups.macroNames[3][0], u"before");
    // Groups past the count are cleared.
    EXPECT_EQ(groups.macroNames[7][0], u"");
}

TEST_F(MacroGroupsTest, LoadMacroReadsOneMacroFromItsFile) {
    Macro withOptions = namedMacro(u"b2", 300);
    withOptions.optionA = 1;
    withOptions.optionB = 50;
    writeGroupFile(folder() / "A.dat", {u"a1"});
    {
        std::vector<Macro> records{namedMacro(u"b1"), withOptions};
        ASSERT_EQ(writeGroup(folder() / "B.dat", records, false), ini::Status::Ok);
    }
    // An older file: events at position 75, no options.
    std::string oldLine = lineOf(namedMacro(u"old", 300));
    // Drop the six option numbers, as in macro_file_test, to get a version 2 line.
    oldLine.erase(3 * 75, 3 * 6);
    writeText(folder() / "Old.dat", "[Init]\r\nDAT_VER=2\r\n[Macros]\r\nmacroNum=1\r\n0=" + oldLine +
                                        "\r\n1=" + lineOf(namedMacro(u"stale")) + "\r\n");
    writeIndex({"A", "B", "Old"});

    EXPECT_EQ(loadMacro(folder(), 1, 1, kEnglish), withOptions);
    EXPECT_EQ(loadMacro(folder(), 0, 0, kEnglish), namedMacro(u"a1"));
    // Decoded with its own file's version, whatever was read before.
    readGroupFile(folder() / "B.dat", *table, kEnglish);
    EXPECT_EQ(loadMacro(folder(), 2, 0, kEnglish), namedMacro(u"old", 300));

    const Macro empty;
    EXPECT_EQ(loadMacro(folder(), 2, 1, kEnglish), empty);  // index = macroNum: old line ignored
    // Group 3 is past the index, and a negative or too large macro index also gives an empty
    // macro.
    EXPECT_EQ(loadMacro(folder(), 3, 0, kEnglish), empty);
    EXPECT_EQ(loadMacro(folder(), -1, 0, kEnglish), empty);
    EXPECT_EQ(loadMacro(folder(), 0, -1, kEnglish), empty);
    EXPECT_EQ(loadMacro(folder(), 0, 255, kEnglish), empty);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroGroupsTest, ResetRestoresTheFactoryGroups) {
    writeGroupFile(folders.resetFolder / "F1.dat", {u"f1"});
    writeGroupFile(folders.resetFolder / "F2.dat", {u"f2a", u"f2b"});
    writeText(folders.resetFolder / "macroGrp.ini",
              "[MACRO_GROUP_NUM]\r\nmacGrpNum=2\r\n[MACRO_GROUP_NAME]\r\n0=F1\r\n1=F2\r\n");
    // A nested folder in the factory set must be copied with its content.
    writeText(folders.resetFolder / "extra" / "deep" / "note.txt", "kept");
    writeGroupFile(folder() / "Mine.dat", {u"mine"});
    // A user subfolder that the reset must remove.
    writeText(folder() / "old" / "junk.txt", "junk");
    writeIndex({"Mine"});
    loadGroupIndex(groups, folder());
    groups.currentGroup = 0;

    // After the reset the index lists F1 and F2 and their macro names are loaded. Group 0 stays
    // current, its one macro is in the table, and the factory files remain.
    ASSERT_TRUE(resetAllGroups(groups, *table, folders, kEnglish));
    EXPECT_FALSE(fs::exists(folder() / "Mine.dat"));
    EXPECT_FALSE(fs::exists(folder() / "old"));
    EXPECT_EQ(test::readText(folder() / "extra" / "deep" / "note.txt"), "kept");
    EXPECT_EQ(groups.count, 2);
    EXPECT_EQ(groups.currentGroup, 0);
    EXPECT_EQ(groups.names[1], u"F2");
    EXPECT_EQ(groups.macroNames[1][1], u"f2b");
    EXPECT_EQ(table->count, 1);
    EXPECT_EQ(macroName(table->records[0]), u"f1");
    EXPECT_TRUE(fs::exists(folders.resetFolder / "F1.dat"));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroGroupsTest, ResetWithoutAFactorySetKeepsTheUsersGroups) {
    writeGroupFile(folder() / "Mine.dat", {u"mine"});
    writeIndex({"Mine"});
    // Without a factory index the reset fails with the missing-file message, and the user's group
    // and index remain.
    EXPECT_FALSE(resetAllGroups(groups, *table, folders, kEnglish));
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Can't find the file."});
    EXPECT_TRUE(fs::exists(folder() / "Mine.dat"));
    EXPECT_TRUE(fs::exists(groupIndexPath(folder())));
}

TEST_F(MacroGroupsTest, EmptyFolderRemovesLinksWithoutFollowingThem) {
    const fs::path outside = dir / "outside";
    writeText(outside / "precious.txt", "keep");
    // Links to a folder and a file outside; emptyFolder must remove the links themselves and leave
    // precious.txt as it was.
    fs::create_directory_symlink(outside, folder() / "link");
    fs::create_symlink(outside / "precious.txt", folder() / "file-link");
    writeText(folder() / "sub" / "a.dat", "x");
    EXPECT_TRUE(emptyFolder(folder()));
    EXPECT_TRUE(fs::is_empty(folder()));
    EXPECT_EQ(test::readText(outside / "precious.txt"), "keep");
}

TEST_F(MacroGroupsTest, CreateEmptyFile) {
    // An existing file with content is truncated to zero bytes.
    writeText(folder() / "New.dat", "[Macros]\r\nmacroNum=3\r\n");
    EXPECT_TRUE(createEmptyFile(folder() / "New.dat"));
    EXPECT_EQ(fs::file_size(folder() / "New.dat"), 0u);
    EXPECT_TRUE(sink.messages().empty());
    // A missing parent folder fails and shows its own message.
    EXPECT_FALSE(createEmptyFile(folder() / "no-such-folder" / "New.dat"));
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Create new mac_file Fail!"});
}

TEST(GroupListTest, AppendRemoveFind) {
    GroupList g;
    for (int i = 0; i < kMaxGroups; ++i) {
        ASSERT_TRUE(g.append(u"G" + formatInt(i)));
    }
    // The list is full at kMaxGroups, so a thirteenth append fails.
    EXPECT_FALSE(g.append(u"G12"));
    EXPECT_EQ(g.indexOf(u"G3"), 3);
    EXPECT_EQ(g.indexOf(u"g3"), -1);  // exact comparison
    g.macroNames[4][0] = u"four";
    // Removing 3 shifts the later names and their macro names down by one and blanks the freed
    // last slot.
    g.remove(3);
    EXPECT_EQ(g.count, 11);
    EXPECT_EQ(g.names[3], u"G4");
    EXPECT_EQ(g.macroNames[3][0], u"four");
    EXPECT_EQ(g.names[11], u"");
    // After the remove, 11 is past the count and -1 is negative; both are ignored.
    g.remove(11);
    g.remove(-1);
    EXPECT_EQ(g.count, 11);
}

}  // namespace
}  // namespace gm

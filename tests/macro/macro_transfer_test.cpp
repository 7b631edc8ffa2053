/*
 * Tests exportGroup and importGroup, which copy a group's .dat file between the macro folder and a
 * file picked through a scripted file dialog. The fixture builds a macro folder holding group "A"
 * with macros a1 and a2, loads the names and opens that group into the table, and records every
 * user message in a sink. The tests check the dialog requests, the MacMd5 marker that makes a
 * group protected, and how an imported file's name becomes a group name. They also check that each
 * refused or failed transfer leaves the list, the index and the folders as they were.
 */
#include "macro/macro_transfer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "macro_fixtures.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::namedMacro;

// Language value passed to openGroup and importGroup.
constexpr int kEnglish = 1;

class MacroTransferTest : public testing::Test {
protected:
    // The group is written and listed in the index before the names are loaded and the group is
    // opened, since both of those read what addGroup wrote.
    void SetUp() override {
        folder = dir / "macro";
        fs::create_directories(folder);
        fs::create_directories(dir / "out");
        addGroup(u"A", {u"a1", u"a2"});
        loadMacroNames(groups, folder);
        openGroup(groups, 0, true, *table, folder, kEnglish);
    }

    void addGroup(const std::u16string& name, const std::vector<std::u16string>& macros) {
        std::vector<Macro> records;
        for (const auto& m : macros) {
            records.push_back(namedMacro(m));
        }
        // Writes the group file first, then appends the name and rewrites the index, so the folder
        // and the index agree.
        ASSERT_EQ(writeGroup(folder / toPath(name + u".dat"), records, false), ini::Status::Ok);
        groups.append(name);
        writeGroupIndex(groups, folder);
    }

    // Path inside the out folder, as the UTF-16 text a file dialog would return.
    std::u16string out(const std::string& name) { return fromPath(dir / "out" / name); }

    bool hasMarker(const fs::path& path) {
        // A protected group carries [Init] MacMd5 set to the text "MacMd5". An absent key reads as
        // the empty default.
        return ini::readString(path, u"Init", u"MacMd5", u"", 20) == u"MacMd5";
    }

    // Members are destroyed in reverse order. The scoped sink is removed before the sink itself,
    // and the temporary folder outlives everything that points into it.
    test::TempDir dir;
    fs::path folder;
    RecordingMessageSink sink;
    // Routes user messages into sink for the fixture's lifetime so tests can compare them.
    ScopedMessageSink scoped{sink};
    GroupList groups;
    std::unique_ptr<MacroTable> table = std::make_unique<MacroTable>();
};

TEST_F(MacroTransferTest, ExportAsksForASaveFile) {
    // A chooser scripted with nullopt acts as a dialog the user cancelled.
    ScriptedFileChooser chooser({std::nullopt});
    EXPECT_EQ(exportGroup(groups, *table, folder, chooser, true), TransferResult::Cancelled);
    ASSERT_EQ(chooser.requests().size(), 1u);
    const FileDialogRequest& r = chooser.requests()[0];
    EXPECT_EQ(r.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(r.filter, u"All Files(*.dat)|*.dat||");
    EXPECT_EQ(r.defaultExtension, u"dat");
    EXPECT_EQ(r.startFolder, fromPath(folder));
    // The suggested name is the current group's name plus ".dat".
    EXPECT_EQ(r.initialName, u"A.dat");
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_FALSE(table->protectedGroup);  // a cancelled export changes nothing

    GroupList none;
    ScriptedFileChooser unused;
    // With no groups there is nothing to export, so the call fails with "Error!" before any dialog
    // appears.
    EXPECT_EQ(exportGroup(none, *table, folder, unused, false), TransferResult::Failed);
    EXPECT_TRUE(unused.requests().empty());
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Error!"});
}

TEST_F(MacroTransferTest, ProtectedExportImportsAsAProtectedGroup) {
    // The source group file is kept so the test can show that the export does not rewrite it.
    const std::string aBefore = test::readText(folder / "A.dat");
    ScriptedFileChooser chooser({out("B.dat")});
    // The last argument true asks for a protected export.
    ASSERT_EQ(exportGroup(groups, *table, folder, chooser, true), TransferResult::Done);
    EXPECT_FALSE(table->protectedGroup) << "the open group stays as it was";
    EXPECT_TRUE(hasMarker(dir / "out" / "B.dat"));
    EXPECT_EQ(test::readText(folder / "A.dat"), aBefore);

    ScriptedFileChooser open({out("B.dat")});
    // Cleared so the check below shows that the import itself sets protection.
    table->protectedGroup = false;
    ASSERT_EQ(importGroup(groups, *table, folder, open, kEnglish), TransferResult::Done);
    // The import appends group 1, named after the file without ".dat", makes it current and opens
    // it into the table.
    EXPECT_EQ(groups.count, 2);
    EXPECT_EQ(groups.names[1], u"B");
    EXPECT_EQ(groups.currentGroup, 1);
    EXPECT_TRUE(table->protectedGroup);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(macroName(table->records[1]), u"a2");
    EXPECT_EQ(groups.macroNames[1][0], u"a1");
    // The marker travels with the copy into the macro folder, so the protection stays with the
    // group.
    EXPECT_TRUE(hasMarker(folder / "B.dat"));

    // Every later opening of the imported group is protected again.
    openGroup(groups, 0, true, *table, folder, kEnglish);
    EXPECT_FALSE(table->protectedGroup);
    openGroup(groups, 1, true, *table, folder, kEnglish);
    EXPECT_TRUE(table->protectedGroup);

    loadGroupIndex(groups, folder);
    EXPECT_EQ(groups.count, 2);

    ASSERT_EQ(open.requests().size(), 1u);
    EXPECT_EQ(open.requests()[0].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(open.requests()[0].filter, u"All Files(*.dat)|*.dat||");
    // The open dialog hides the read-only option and starts in the macro folder.
    EXPECT_TRUE(open.requests()[0].hideReadOnly);
    EXPECT_EQ(open.requests()[0].startFolder, fromPath(folder));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(MacroTransferTest, UnprotectedExportWritesNoMarkerButKeepsAnExistingOne) {
    // The open group is protected, and an unprotected export must not clear that flag.
    table->protectedGroup = true;
    ScriptedFileChooser chooser({out("plain.dat"), out("marked.dat")});
    ASSERT_EQ(exportGroup(groups, *table, folder, chooser, false), TransferResult::Done);
    EXPECT_TRUE(table->protectedGroup) << "the open group stays protected";
    EXPECT_FALSE(hasMarker(dir / "out" / "plain.dat"));

    // This target file already carries the marker.
    test::writeText(dir / "out" / "marked.dat", "[Init]\r\nMacMd5=MacMd5\r\n");
    ASSERT_EQ(exportGroup(groups, *table, folder, chooser, false), TransferResult::Done);
    // The existing marker survives the export, while the group's macros are written into the same
    // file.
    EXPECT_TRUE(hasMarker(dir / "out" / "marked.dat"));
    EXPECT_EQ(ini::readNumber(dir / "out" / "marked.dat", u"Macros", u"macroNum", 2), 2);
}

TEST_F(MacroTransferTest, ExportToAPlaceThatCannotBeWritten) {
    // The folder does not exist, so the target cannot be written.
    ScriptedFileChooser chooser({out("no-such-folder/x.dat")});
    EXPECT_EQ(exportGroup(groups, *table, folder, chooser, false), TransferResult::NotWritten);
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Can't save the file " + out("no-such-folder/x.dat") +
                                                           u": the file or its folder cannot be written."});
}

// Every import that cannot arrive whole is refused with a message and leaves the list,
// the index and the folder as they were: the index and the group files always agree.
TEST_F(MacroTransferTest, ImportsThatCannotArriveChangeNothing) {
    const fs::path index = groupIndexPath(folder);
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            // The lock file is left out of the comparison because it belongs to the operation, not
            // to the data.
            if (e.path().filename() != ".gmouse.lock") names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    auto source = [&](const std::string& name) {
        // Writes a one-macro group file in the out folder and returns its path as the dialog would
        // give it.
        std::vector<Macro> records{namedMacro(u"m")};
        EXPECT_EQ(writeGroup(dir / "out" / name, records, false), ini::Status::Ok);
        return out(name);
    };
    // Sixty characters, a name refused as too long in the case below.
    const std::u16string sixty(60, u'n');
    const struct {
        const char* name;
        std::function<std::u16string()> prepare;
        std::function<std::u16string(const std::u16string&)> message;
        std::function<void()> undo;
    } cases[] = {
        {"unreadable source",
         [&] {
             const auto s = source("Locked.dat");
             ::chmod(toPath(s).c_str(), 0000);
             return s;
         },
         [](const std::u16string& s) { return u"Can't read the file " + s + u": it cannot be read."; },
         [&] { ::chmod((dir / "out" / "Locked.dat").c_str(), 0644); }},
        {"read-only macro folder",
         [&] {
             ::chmod(folder.c_str(), 0555);
             // The source lives in the out folder, so only the copy into the read-only macro
             // folder can fail.
             return source("Fine.dat");
         },
         [&](const std::u16string&) {
             return u"Can't save the file " + fromPath(folder / "Fine.dat") +
                    u": the file or its folder cannot be written.";
         },
         [&] { ::chmod(folder.c_str(), 0755); }},
        {"unreadable index",
         [&] {
             ::chmod(index.c_str(), 0000);
             // The index has just been made unreadable, so the failure must name the index and not
             // the source.
             return source("Fine.dat");
         },
         [&](const std::u16string&) { return u"Can't read the file " + fromPath(index) + u": it cannot be read."; },
         [&] { ::chmod(index.c_str(), 0644); }},
        {"index that cannot be written",
         [&] {
             ::chmod(index.c_str(), 0444);
             // The index is readable but not writable, and the listing check shows that no copied
             // group file is left behind.
             return source("Fine.dat");
         },
         [&](const std::u16string&) {
             return u"Can't save the file " + fromPath(index) + u": the file or its folder cannot be written.";
         },
         [&] { ::chmod(index.c_str(), 0644); }},
        {"leading blank", [&] { return source(" Lead.dat"); },
         [](const std::u16string&) { return invalidGroupNameMessage(u" Lead"); }, [] {}},
        {"trailing blank", [&] { return source("Tail .dat"); },
         [](const std::u16string&) { return invalidGroupNameMessage(u"Tail "); }, [] {}},
        {"quotes", [&] { return source("\"Q\".dat"); },
         [](const std::u16string&) { return invalidGroupNameMessage(u"\"Q\""); }, [] {}},
        {"60 characters", [&] { return source(toUtf8(sixty) + ".dat"); },
         [&](const std::u16string&) { return invalidGroupNameMessage(sixty); }, [] {}},
        {"invalid UTF-8", [&] { return source("bad\xFF.dat"); },
         [](const std::u16string&) { return invalidGroupNameMessage(u"bad\uFFFD"); }, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshots of the index text, the folder listing, the list and the open table's first
        // record, compared after each refused import.
        const std::string indexBefore = test::readText(index);
        const auto filesBefore = listing();
        const GroupList listBefore = groups;
        const Macro firstBefore = table->records[0];
        // prepare creates the source, breaks whatever the case needs and returns the path to
        // offer.
        const std::u16string chosen = c.prepare();
        sink.clear();
        ScriptedFileChooser chooser({chosen});
        EXPECT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Failed);
        // Permissions are restored before the checks, so a failed expectation cannot leave the
        // folders locked for later cases or for TempDir cleanup.
        c.undo();
        // Exactly one message is expected, built from the chosen path.
        EXPECT_EQ(sink.messages(), std::vector<std::u16string>{c.message(chosen)});
        EXPECT_EQ(groups.count, listBefore.count);
        EXPECT_EQ(groups.names, listBefore.names);
        EXPECT_EQ(table->records[0], firstBefore);
        EXPECT_EQ(test::readText(index), indexBefore);
        EXPECT_EQ(listing(), filesBefore);
    }
}

// An export of a group whose file cannot be read would hand out an empty group.
TEST_F(MacroTransferTest, ExportOfAnUnreadableGroupIsRefused) {
    ::chmod((folder / "A.dat").c_str(), 0000);
    ScriptedFileChooser chooser({out("copy.dat")});
    // The group file is read before asking for a target, so the dialog is never shown.
    EXPECT_EQ(exportGroup(groups, *table, folder, chooser, false), TransferResult::Failed);
    ::chmod((folder / "A.dat").c_str(), 0644);
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Can't read the file " + fromPath(folder / "A.dat") +
                                                           u": it cannot be read."});
    // Nothing is written at the target.
    EXPECT_FALSE(fs::exists(dir / "out" / "copy.dat"));
    EXPECT_TRUE(chooser.requests().empty());
}

// Another process added a group after this list was read: the import keeps it.
TEST_F(MacroTransferTest, ImportKeepsGroupsAddedMeanwhile) {
    // elsewhere stands for another process: it writes group B and an index listing A and B behind
    // this list's back.
    GroupList elsewhere = groups;
    std::vector<Macro> records{namedMacro(u"b1")};
    ASSERT_EQ(writeGroup(folder / "B.dat", records, false), ini::Status::Ok);
    elsewhere.append(u"B");
    ASSERT_EQ(writeGroupIndex(elsewhere, folder), ini::Status::Ok);
    std::vector<Macro> imported{namedMacro(u"c1")};
    ASSERT_EQ(writeGroup(dir / "out" / "C.dat", imported, false), ini::Status::Ok);
    ScriptedFileChooser chooser({out("C.dat")});
    // In memory, groups still lists only A.
    ASSERT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Done);
    GroupList reread;
    loadGroupIndex(reread, folder);
    // The import rereads the index, so B stays at 1 and C is appended at 2.
    EXPECT_EQ(reread.count, 3);
    EXPECT_EQ(reread.names[1], u"B");
    EXPECT_EQ(reread.names[2], u"C");
    EXPECT_EQ(groups.currentGroup, 2);
}

TEST_F(MacroTransferTest, ImportRefusals) {
    // Adds group Dup so a file named Dup.dat collides with it, then reloads the names and reopens
    // group 0.
    addGroup(u"Dup", {u"d1"});
    loadMacroNames(groups, folder);
    openGroup(groups, 0, true, *table, folder, kEnglish);
    test::writeText(dir / "out" / "Dup.dat", "[Init]\r\nDAT_VER=3\r\n[Macros]\r\nmacroNum=0\r\n");
    for (const char* name : {"Upper.DAT", "nodat.txt", ".dat", "..dat", "...dat", "a\\b.dat", "ctl\x01.dat"}) {
        // These names must be refused whatever their content.
        test::writeText(dir / "out" / name, "[Macros]\r\nmacroNum=0\r\n");
    }
    const std::pair<std::string, std::u16string> cases[] = {
        {"Dup.dat", u"Double name!"},
        {"Upper.DAT", u"Error!"},  // the extension is looked for in lower case
        {"nodat.txt", u"Error!"},
        {".dat", u"Error!"},
        {"..dat", u"Error!"},    // "." would be the group
        {"...dat", u"Error!"},   // ".."
        {"a\\b.dat", u"Error!"},
        {"ctl\x01.dat", u"Error!"},
    };
    // On every refusal, the list and the open table must stay as they are.
    const int countBefore = groups.count;
    const Macro firstBefore = table->records[0];
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        sink.clear();
        ScriptedFileChooser chooser({out(name)});
        EXPECT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Failed);
        EXPECT_EQ(sink.messages(), std::vector<std::u16string>{message});
        EXPECT_EQ(groups.count, countBefore);
        EXPECT_EQ(table->count, 2);
        EXPECT_EQ(table->records[0], firstBefore);
        EXPECT_EQ(groups.currentGroup, 0);
    }
    EXPECT_FALSE(fs::exists(folder / "Upper.DAT"));
    // The existing Dup group keeps its single macro rather than taking the empty one.
    EXPECT_EQ(ini::readNumber(folder / "Dup.dat", u"Macros", u"macroNum", 2), 1);  // not copied over

    ScriptedFileChooser cancel({std::nullopt});
    sink.clear();
    EXPECT_EQ(importGroup(groups, *table, folder, cancel, kEnglish), TransferResult::Cancelled);
    EXPECT_TRUE(sink.messages().empty());

    // Fills the in-memory list up to kMaxGroups with names that have no files.
    while (groups.count < kMaxGroups) {
        groups.append(u"G" + formatInt(groups.count));
    }
    ScriptedFileChooser unused;
    // At the limit, the import stops with "More than limit!" before showing the dialog.
    EXPECT_EQ(importGroup(groups, *table, folder, unused, kEnglish), TransferResult::Failed);
    EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"More than limit!"});
    EXPECT_TRUE(unused.requests().empty());
}

TEST_F(MacroTransferTest, ImportNameBeforeTheFirstDat) {
    {
        std::vector<Macro> records{namedMacro(u"x1")};
        // The group name is the file name up to the first ".dat", so "X.dat.bak.dat" gives "X".
        ASSERT_EQ(writeGroup(dir / "out" / "X.dat.bak.dat", records, false), ini::Status::Ok);
    }
    ScriptedFileChooser chooser({out("X.dat.bak.dat")});
    ASSERT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Done);
    EXPECT_EQ(groups.names[1], u"X");
    EXPECT_EQ(macroName(table->records[0]), u"x1");  // read from the chosen file
    // The copy is the group's own file, X.dat, so the group stays at the next index load.
    EXPECT_TRUE(fs::exists(folder / "X.dat"));
    EXPECT_FALSE(fs::exists(folder / "X.dat.bak.dat"));
    // Rereading the index finds X.dat, so group X remains.
    loadGroupIndex(groups, folder);
    EXPECT_EQ(groups.count, 2);
    EXPECT_EQ(groups.names[1], u"X");
}

TEST_F(MacroTransferTest, ImportOfAFileAlreadyInTheMacroFolderKeepsIt) {
    std::vector<Macro> records{namedMacro(u"here")};
    // A group file already sitting in the macro folder but not listed in the index.
    ASSERT_EQ(writeGroup(folder / "Here.dat", records, false), ini::Status::Ok);
    const std::string before = test::readText(folder / "Here.dat");
    ScriptedFileChooser chooser({fromPath(folder / "Here.dat")});
    ASSERT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Done);
    // Importing a file onto its own copy must not truncate or rewrite it.
    EXPECT_EQ(test::readText(folder / "Here.dat"), before);
    EXPECT_EQ(groups.macroNames[1][0], u"here");
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// An export writes the chosen file alone: the user's files that look like the program's
// temporary files stay, no lock file is made there, and a target that is not a regular
// file is refused with nothing made beside it.
TEST_F(MacroTransferTest, ExportTouchesNothingButTheChosenFile) {
    // A folder of user files, two of them named like the program's temporary files.
    const fs::path user = dir / "user";
    fs::create_directory(user);
    for (const char* name : {".notes.tmp999999-1", ".gmouse-999998-0.tmp"}) {
        test::writeText(user / name, name);
    }
    auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(user)) all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    ScriptedFileChooser chooser({fromPath(user / "A.dat")});
    ASSERT_EQ(exportGroup(groups, *table, folder, chooser, false), TransferResult::Done);
    EXPECT_EQ(names(), (std::vector<std::string>{".gmouse-999998-0.tmp", ".notes.tmp999999-1", "A.dat"}));
    // The exported file holds both macros of group A.
    EXPECT_EQ(readMacroCount(user / "A.dat", 20), 2);

    fs::create_directory(user / "dir.dat");
    const auto before = names();
    // /dev/full accepts an open but fails every write, and a directory cannot be written as a
    // file, so both must end as NotWritten.
    for (const fs::path& target : {fs::path("/dev/full"), user / "dir.dat"}) {
        SCOPED_TRACE(target.string());
        sink.clear();
        ScriptedFileChooser refused({fromPath(target)});
        EXPECT_EQ(exportGroup(groups, *table, folder, refused, false), TransferResult::NotWritten);
        EXPECT_EQ(sink.messages().size(), 1u);
    }
    // No temporary or lock file is left beside either target.
    EXPECT_EQ(names(), before);
    EXPECT_FALSE(fs::exists("/dev/.gmouse.lock"));
}

// A group file cut inside its last macro, or without its format version, would arrive
// with lost or shifted events: it is refused with the reason and nothing is written.
TEST_F(MacroTransferTest, ImportRefusesACutOrUnversionedGroupFile) {
    // Two macros with six events each, so a cut can fall inside the second one.
    std::vector<Macro> records{namedMacro(u"m1"), namedMacro(u"m2")};
    for (Macro& m : records) {
        m.repeatCount = 1;
        for (int i = 0; i < 6; ++i) appendEvent(m, MacroEvent{0x04, 1, 0, 0, 10});
    }
    ASSERT_EQ(writeGroup(dir / "out" / "Whole.dat", records, false), ini::Status::Ok);
    const std::string whole = test::readText(dir / "out" / "Whole.dat");
    // Character position just after "1=", where the number text of macro 1 begins.
    const std::size_t last = whole.find("\n1=") + 3;
    // Keeps the 81 header numbers and three of the six events of macro 1, cutting inside it.
    test::writeText(dir / "out" / "Cut.dat", whole.substr(0, last + 3 * (81 + 3 * 8)));
    std::string unversioned = whole;
    // Removes the 11-character line "DAT_VER=3\r\n".
    unversioned.erase(unversioned.find("DAT_VER=3\r\n"), 11);
    test::writeText(dir / "out" / "NoVer.dat", unversioned);
    const std::string indexBefore = test::readText(groupIndexPath(folder));
    const std::pair<std::string, std::u16string> cases[] = {
        {"Cut.dat", u"macro 1 of [Macros] is missing, cut or damaged"},
        {"NoVer.dat", u"its format version ([Init] DAT_VER) is missing"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        sink.clear();
        ScriptedFileChooser chooser({out(name)});
        EXPECT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Failed);
        EXPECT_EQ(sink.messages(), std::vector<std::u16string>{u"Can't read the file " + out(name) + u": " + why + u"."});
        EXPECT_EQ(test::readText(groupIndexPath(folder)), indexBefore);
        // The ".dat" suffix is stripped and re-added, so this checks that no group file named
        // after the source was made.
        EXPECT_FALSE(fs::exists(folder / (name.substr(0, name.size() - 4) + ".dat")));
    }
    ScriptedFileChooser chooser({out("Whole.dat")});
    // The intact file imports, so the refusals above came from the damage alone.
    EXPECT_EQ(importGroup(groups, *table, folder, chooser, kEnglish), TransferResult::Done);
}

}  // namespace
}  // namespace gm

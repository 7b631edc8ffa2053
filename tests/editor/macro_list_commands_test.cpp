/*
 * Tests MacroListCommands as the macro page uses it: a right click picks a macro-list row, a menu
 * command acts on it, and ApplyRowEdit stands for the commit of an in-place edit. SetUp brings up
 * the session's folders, language and macro store before building the MacroEditor, because the
 * editor's model holds pointers to those session tables. MacroListCommands reaches the scripted
 * file chooser through a callback, so answers queued with addAnswer are what import and export
 * receive. Each check reads the editor's rows and selections and, where a command writes, the
 * group files in the macro folder.
 */
#include "editor/macro_list_commands.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "editor/editor_menus.h"
#include "editor/macro_editor.h"
#include "platform/file_chooser.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::u16string>;

// The macro editor over a session with the group "Main" (macros "Hello" and "Spray"),
// its menus' commands and renames carried by MacroListCommands, as on the macro page.
class MacroListCommandsTest : public test::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        bringUp();
        session->setFolders();
        session->readLanguage();
        session->setMacroFolders();
        session->bringUpMacroStore();
        editor = std::make_unique<MacroEditor>(MacroEditorModel{
            &session->macroTable(), &session->groups(), &session->folders().macro.macroFolder,
            &session->uiLanguage()});
        // The chooser is handed over as a callback returning a reference, so every command that
        // needs a file asks this fixture's scripted chooser.
        commands = std::make_unique<MacroListCommands>(
            *editor, *session, [this]() -> FileChooser& { return chooser; });
        // Only macro-list edits are recorded, so a rename command can be checked by the row it
        // opened in place.
        editor->setEditStarter([this](EditorList list, int row) {
            if (list == EditorList::MacroList) renameStarted.push_back(row);
        });
        // The page starts with every group folded, so the first test sees only the "Main" row.
        editor->setUpPage();
    }

    void TearDown() override {
        // Commands go first because they hold a reference to the editor; the editor goes before
        // the session it points into.
        commands.reset();
        editor.reset();
        SessionFixture::TearDown();
    }

    Texts macroTexts() const {
        Texts texts;
        for (const ListRow& row : editor->macroRows()) {
            texts.push_back(row.text);
        }
        return texts;
    }

    // A right click on a macro-list row, then a menu command.
    void command(int row, std::int32_t id) {
        // The command acts on the row the menu was opened on, so the context menu must come first.
        editor->contextMenuAt(EditorList::MacroList, row);
        editor->runMacroListCommand(id);
    }

    ScriptedFileChooser chooser;
    std::vector<int> renameStarted;
    std::unique_ptr<MacroEditor> editor;
    std::unique_ptr<MacroListCommands> commands;
};

TEST_F(MacroListCommandsTest, MenuCommandsAndRenamesReachTheLists) {
    ASSERT_EQ(macroTexts(), Texts{u"Main"});
    editor->selectMacroRow(0);  // unfolds Main
    ASSERT_EQ(macroTexts(), (Texts{u"Main", u"Hello", u"Spray"}));

    command(0, ID_NEW_MACRO);
    // The new macro goes after "Spray" and is selected: row 3 is macro 2, because row 0 is the
    // group row.
    EXPECT_EQ(macroTexts(), (Texts{u"Main", u"Hello", u"Spray", u"New"}));
    EXPECT_EQ(editor->macroListSelection(), 3);
    EXPECT_EQ(editor->macroRowSelected(), 3);
    EXPECT_EQ(editor->shownMacro(), 2);
    EXPECT_TRUE(editor->eventRows().empty());

    // Rename starts the in-place edit of the row; its commit renames.
    command(3, ID_RENAME_MACRO);
    EXPECT_EQ(renameStarted, std::vector<int>{3});
    editor->ApplyRowEdit(EditorList::MacroList, 3, u"Wave");
    EXPECT_EQ(macroTexts(), (Texts{u"Main", u"Hello", u"Spray", u"Wave"}));
    // A macro row's index in the group file is its row minus the group row above it: row 3 is
    // macro 2.
    EXPECT_EQ(readMacroName(groupFile(), 3 - 1), u"Wave");

    // A refused name comes back into the row.
    editor->ApplyRowEdit(EditorList::MacroList, 3, u"Hello");
    // "Hello" is already in the group, so the rename is refused with a message and the row keeps
    // "Wave".
    EXPECT_EQ(messages.messages(), Texts{u"'Hello' Double name!"});
    EXPECT_EQ(macroTexts(), (Texts{u"Main", u"Hello", u"Spray", u"Wave"}));

    // Deleting "Spray" shows "Hello", the row above, with its events.
    command(2, ID_DELETE_MACRO);
    EXPECT_EQ(macroTexts(), (Texts{u"Main", u"Hello", u"Wave"}));
    EXPECT_EQ(editor->macroListSelection(), 1);
    // "Hello" is macro 0 of the group and has four events; the file now holds two macros.
    EXPECT_EQ(editor->shownMacro(), 0);
    EXPECT_EQ(editor->eventRows().size(), 4u);
    EXPECT_EQ(readMacroCount(groupFile(), 20), 2);

    // The group itself.
    command(0, ID_RENAME_GROUP);
    editor->ApplyRowEdit(EditorList::MacroList, 0, u"Work");
    EXPECT_EQ(macroTexts(), (Texts{u"Work", u"Hello", u"Wave"}));
    // Renaming a group renames its .dat file in the macro folder; no file is left under the old
    // name.
    EXPECT_TRUE(fs::exists(macroFolder / "Work.dat"));
    EXPECT_FALSE(fs::exists(groupFile()));

    command(0, ID_NEW_MACRO_GROUP);
    EXPECT_EQ(macroTexts(), (Texts{u"Work", u"Hello", u"Wave", u"New"}));
    EXPECT_EQ(editor->macroRowSelected(), 3);
    // With no macro selected in the new group the repeat field shows 1 and is disabled.
    EXPECT_EQ(editor->repeatText(), u"1");
    EXPECT_FALSE(editor->repeatEnabled());

    command(3, ID_DELETE_MACRO_GROUP);
    EXPECT_EQ(macroTexts(), (Texts{u"Work", u"Hello", u"Wave"}));
    EXPECT_EQ(session->groups().count, 1);
}

TEST_F(MacroListCommandsTest, ImportAndExportThroughTheFileChooser) {
    const fs::path exported = dir.path() / "Shared.dat";
    // Each queued answer is used by one command: this one is the save target.
    chooser.addAnswer(fromPath(exported));
    command(0, ID_EXPORT_GROUP_PROTECTED);
    ASSERT_TRUE(fs::exists(exported));
    // Protected export marks only the written file, not the group in the session.
    EXPECT_FALSE(editor->groupProtected()) << "only the exported file is protected";

    chooser.addAnswer(fromPath(exported));
    command(0, ID_IMPORT_GROUP);
    // The imported group comes after "Main", becomes current and is unfolded, so its macros follow
    // its row.
    EXPECT_EQ(macroTexts(), (Texts{u"Main", u"Shared", u"Hello", u"Spray"}));
    EXPECT_EQ(editor->macroRowSelected(), 1);
    EXPECT_EQ(session->groups().currentGroup, 1);
    EXPECT_TRUE(editor->groupProtected());

    // A protected group's macro shows no events.
    editor->selectMacroRow(2);
    EXPECT_TRUE(editor->eventRows().empty());
    EXPECT_TRUE(messages.messages().empty());

    // Export asked for a save dialog, then import for an open dialog.
    ASSERT_EQ(chooser.requests().size(), 2u);
    EXPECT_EQ(chooser.requests()[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(chooser.requests()[1].mode, FileDialogRequest::Mode::Open);
}

}  // namespace
}  // namespace gm

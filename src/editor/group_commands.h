#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/editor_menus.h"
#include "editor/list_refresh.h"
#include "editor/macro_list_state.h"
#include "macro/group_list.h"
#include "macro/macro_groups.h"
#include "macro/macro_table.h"
#include "platform/file_chooser.h"

// The commands of the macro list's two context menus: creating, renaming and deleting
// macro groups and macros, restoring the factory groups, importing and exporting a
// group. Each command leaves the group list, the group index, the group files and the
// macro table consistent with one another, and says what the lists must show next.
namespace gm {

inline constexpr char16_t kNewItemName[] = u"New";

// What the commands work on: the open group's table, the groups and the macro folder of
// the interface language (1 English, otherwise Chinese).
struct GroupCommandContext {
    GroupList& groups;
    MacroTable& table;
    const MacroFolders& folders;
    int uiLanguage = 0;
};

// Sets every field of one record to zero.
void ClearMacro(MacroTable& table, int index);
// The index of the first of the first n records named name, or n when there is none.
int FindMacroByName(const MacroTable& table, std::u16string_view name, int n);

// "New macro group": appends an empty group "New", which becomes the open, selected group.
ListRefresh newMacroGroup(GroupCommandContext ctx, MacroListState& state);
// "New macro": appends a macro "New" to the row's group, unfolds it and shows the macro.
ListRefresh newMacro(GroupCommandContext ctx, MacroListState& state, int row);
// "Delete macro group": removes the row's group and its file; group 0 is opened.
ListRefresh deleteMacroGroup(GroupCommandContext ctx, MacroListState& state, int row);
// "Reset all macro groups": the factory groups replace the macro folder, all folded.
ListRefresh resetAllMacroGroups(GroupCommandContext ctx, MacroListState& state);
// The macro list's handler of a committed in-place edit: renames the row's group (and
// its file) or macro to text. A refused name leaves the model as it was; rebuilding the
// list then puts the old name back into the row.
ListRefresh RenameFromList(GroupCommandContext ctx, MacroListState& state, int row,
                           std::u16string_view text);
// "Delete" on a macro row: removes the macro from its group and selects the row above.
ListRefresh deleteMacro(GroupCommandContext ctx, MacroListState& state, int row);
// Import of a group file chosen by the user; the new group is opened and selected.
ListRefresh importMacroGroup(GroupCommandContext ctx, MacroListState& state, FileChooser& chooser);
// Export of the row's group (opened first when another one is open), protected or not,
// to a file chosen by the user. "Error!" when the file could not be written.
ListRefresh exportMacroGroup(GroupCommandContext ctx, MacroListState& state, int row,
                             FileChooser& chooser, bool protectedExport);

// The questions before the commands that cannot be undone, in the interface language.
std::u16string deleteGroupQuestion(std::u16string_view groupName, int uiLanguage);
std::u16string resetAllGroupsQuestion(int uiLanguage);

// Runs one command of the two menus on the row the menu was opened for (the rename
// commands only start the in-place edit, which the window does: nothing for them here).
// Deleting a group and resetting all groups ask first (confirm()); a "no" changes nothing.
// Nothing for a number that is not one of these commands.
std::optional<ListRefresh> runMacroListCommand(std::int32_t command, GroupCommandContext ctx,
                                               MacroListState& state, int row,
                                               FileChooser& chooser);

}  // namespace gm

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "macro/group_list.h"
#include "macro/macro_table.h"
#include "platform/file_chooser.h"

// Export of the open group to a file of the user's choice and import of a file as a
// new group. Messages are in English in both interface languages.
namespace gm {

enum class TransferResult {
    Done,
    Cancelled,  // the user closed the file dialog
    Failed,     // a message was shown
    NotWritten, // the export file could not be written (a message names it)
};

// "Invalid group name (at most 59 characters, no blank or quote at either end): NAME"
std::u16string invalidGroupNameMessage(std::u16string_view name);

inline constexpr char16_t kMacroFileFilter[] = u"All Files(*.dat)|*.dat||";

// Writes the open group (the table) whole to the chosen file; protection on writes the
// "MacMd5" marker into that file. The open group's protected flag stays as it is. "Error!" when there is no group;
// "Can't read the file ..." when the open group's file cannot be read (nothing is asked or
// written); "Can't save the file ..." when the chosen file cannot be written. The save
// dialog suggests the open group's name.
// The chosen file is replaced whole and nothing else in its folder is touched
// (writeExportFile). A damaged group file is refused as one that cannot be read.
TransferResult exportGroup(const GroupList& groups, MacroTable& table,
                           const std::filesystem::path& macroFolder, FileChooser& chooser,
                           bool protectedExport, int uiLanguage = 1);

// Reads the chosen file into the table, copies it into the macro folder as the group's
// own file (the name before the first ".dat" of the file name, + ".dat"), appends the
// group, writes the index, reloads the names and opens the new group, which becomes
// currentGroup. The index is taken again from the disk under the folder's lock first.
// "More than limit!" with 12 groups, "Error!" for a file name without a usable group
// name, invalidGroupNameMessage() for one the index cannot hold, "Double name!" for a
// name that exists, "Can't read the file ..." for a source or index that cannot be read,
// "Can't read the file PATH: WHY." for a damaged file (macroFileProblem: no format
// version, a cut or damaged macro), "Can't save the file ..." when the
// copy or the index cannot be written. Every refusal leaves the list, the table, the index
// and the folder as they were.
TransferResult importGroup(GroupList& groups, MacroTable& table,
                           const std::filesystem::path& macroFolder, FileChooser& chooser,
                           int uiLanguage);

}  // namespace gm

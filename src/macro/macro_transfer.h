#pragma once

#include <filesystem>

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
    NotWritten, // the export file could not be written (no message, as the window shows none)
};

inline constexpr char16_t kMacroFileFilter[] = u"All Files(*.dat)|*.dat||";

// Writes the open group (the table) whole to the chosen file; protection on writes the
// "MacMd5" marker. The table's protected flag takes the export's protection (and keeps
// its old value when the file could not be written). "Error!"
// when there is no group. The save dialog suggests the open group's name.
TransferResult exportGroup(const GroupList& groups, MacroTable& table,
                           const std::filesystem::path& macroFolder, FileChooser& chooser,
                           bool protectedExport);

// Reads the chosen file into the table, copies it into the macro folder, appends the
// group (the name before the first ".dat" of the file name), writes the index, reloads
// the names and opens the new group, which becomes currentGroup.
// "More than limit!" with 12 groups, "Error!" for a file name without a usable group
// name, "Double name!" for a name that exists, "Error!" for a damaged file
// (isWellFormedGroupFile) and when the copy or the index cannot be written; after a
// refusal the groups, the table and the macro folder are as they were.
TransferResult importGroup(GroupList& groups, MacroTable& table,
                           const std::filesystem::path& macroFolder, FileChooser& chooser,
                           int uiLanguage);

}  // namespace gm

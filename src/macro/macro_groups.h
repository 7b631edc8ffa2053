#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "macro/group_list.h"
#include "macro/macro.h"
#include "macro/macro_table.h"
#include "platform/app_folders.h"
#include "platform/file_messages.h"
#include "platform/ini.h"

// The macro folder of the interface language: "macroGrp.ini" lists the groups, each
// group is the file name + ".dat" beside it.
namespace gm {

inline constexpr char16_t kGroupIndexFileName[] = u"macroGrp.ini";

struct MacroFolders {
    std::filesystem::path macroFolder;  // skins/INI_CN/macro or skins/INI_EN/macro
    std::filesystem::path resetFolder;  // skins/INI_CN/macroReset or skins/INI_EN/macroReset
};

// uiLanguage 1 is English (INI_EN); 0 and every other value Chinese (INI_CN).
MacroFolders macroFoldersFor(const std::filesystem::path& skinFolder, int uiLanguage);
// The macro folder in the data folder (the user's copy when installed), the reset folder
// in the skin folder (the factory groups, read only).
MacroFolders macroFoldersFor(const AppFolders& folders, int uiLanguage);

std::filesystem::path groupIndexPath(const std::filesystem::path& macroFolder);

// Why the group index cannot be used: it cannot be read, it is empty, its "macGrpNum" is
// missing or outside 0 .. 12, or a listed group's name key is missing. Nothing when it
// is whole. Not strict (the window's load), a count above 12 is limited and missing names
// read empty, as the reader takes them.
std::optional<LocalText> groupIndexProblem(const std::filesystem::path& index, bool strict = true);

// A group name is used as a file name in the macro folder and as an index value: it
// must hold no path separator ('/' or '\\') and no control character, must not be "."
// or "..", and name + ".dat" must fit in a file name. The empty name is usable
// (its file is ".dat").
bool isUsableGroupName(std::u16string_view name);
// A name that the index gives back as it was written: usable, at most 59 characters
// (what a read of the index keeps), no blank or quote at either end (a read trims blanks
// and takes one pair of quotes away), and no U+FFFD (what a file name that is not valid
// UTF-8 turns into).
bool isStorableGroupName(std::u16string_view name);
inline constexpr std::size_t kMaxGroupNameLength = 59;

// macro folder / (name + ".dat"), or nothing for a name that is not usable.
std::optional<std::filesystem::path> groupFilePath(const std::filesystem::path& macroFolder,
                                                   std::u16string_view name);

enum class GroupIndexLoad {
    // The window's load: groups whose file is missing or whose name is not usable leave
    // the list, and the index is rewritten without them.
    Repair,
    // A load that must write nothing (the command line): every listed group stays, so
    // that the button codes keep naming the groups they were made for; a missing group
    // file is reported by whoever needs it.
    AsListed,
};
// Reads the index into the list (at most 12 groups; currentGroup 0 when there is one).
// A missing index shows "Can't find the file."; one that cannot be read, why.
void loadGroupIndex(GroupList& groups, const std::filesystem::path& macroFolder,
                    GroupIndexLoad mode = GroupIndexLoad::Repair);
// "macGrpNum" = count, names 0 .. count - 1, empty names count .. 19; one replacement.
// Writes nothing (ControlCharacter) when a listed name is not usable.
ini::Status writeGroupIndex(const GroupList& groups, const std::filesystem::path& macroFolder);

// Whether the group's file exists; with load, reads it into the table (readGroupFile)
// and tells whether that read was taken (false for a damaged file, whose reason shows).
bool openGroup(const GroupList& groups, int group, bool load, MacroTable& table,
               const std::filesystem::path& macroFolder, int uiLanguage);

// Fills the macro counts and names of every group from the group files.
void loadMacroNames(GroupList& groups, const std::filesystem::path& macroFolder);

// One macro straight from its group file (found through the index file on disk),
// decoded with that file's own format version; an all-zero record when the group or
// macro does not exist. Safe to call from any thread.
Macro loadMacro(const std::filesystem::path& macroFolder, int group, int macro, int uiLanguage);

// Replaces the macro folder's contents by the reset folder's (subfolders included),
// then reloads the index and the names and opens group 0. currentGroup becomes 0. When
// the reset folder holds no "macroGrp.ini" nothing is deleted and "Can't find the file."
// is shown; returns false then.
bool resetAllGroups(GroupList& groups, MacroTable& table, const MacroFolders& folders,
                    int uiLanguage);

}  // namespace gm

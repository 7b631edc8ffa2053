#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "macro/const_macro_table.h"
#include "macro/macro.h"
#include "macro/macro_table.h"
#include "macro/recoil_macro_table.h"
#include "platform/file_messages.h"
#include "platform/ini.h"

// Macro files: INI text, [Init] "DAT_VER" and "MacMd5", [Macros] "macroNum" and one key
// per macro ("0", "1", ...) holding the encoded line.
namespace gm {

inline constexpr char16_t kMacMd5Marker[] = u"MacMd5";

// skin folder/config/constMacro.dat and skin folder/config/PUBG.dat.
std::filesystem::path constMacroFilePath(const std::filesystem::path& skinFolder);
std::filesystem::path recoilMacroFilePath(const std::filesystem::path& skinFolder);

// Reads a group file into the table (count at most 20) and sets or clears the
// protected-group flag from its "MacMd5" marker. Records at and beyond the count keep
// their contents. A missing file shows "找不到配置文件" and gives count 0, not
// protected. A file that is there but damaged or unreadable (macroFileProblem) shows
// "Can't read the file PATH: WHY." and leaves the table as it was. Returns whether the
// group was read (or the file exists).
bool readGroupFile(const std::filesystem::path& path, MacroTable& table, int uiLanguage);


enum class MacroFileKind {
    Group,    // a group file: 0 .. 20 macros
    Const,    // constMacro.dat: 1 .. 21 macros
    Recoil,   // PUBG.dat: 1 .. 20 macros
};
// Why a macro file that the download (or a command) depends on cannot be used: it
// cannot be read (missing, not a regular file, no permission, undecodable), it is empty,
// its "macroNum" is missing or out of range, or one of its macros is cut or damaged.
// Nothing when it is complete. Reads without blocking (a FIFO is refused by its type).
// Strict (import, download, export): "DAT_VER" and a "macroNum" within range are required.
// Otherwise (the window opening a group) the reader's own rules hold: a missing version is
// the old format and the count is limited to the table; only the lines must be whole.
std::optional<LocalText> macroFileProblem(const std::filesystem::path& path, MacroFileKind kind,
                                          bool strict = true);
// The same for a group file that the window opens, exports or imports, where the empty
// file a new group starts with is a group without macros. (The download still refuses an
// empty group file that a slot plays from.)
std::optional<LocalText> groupFileProblem(const std::filesystem::path& path, bool strict = true);

// Reads the built-in macros (count at most 21), whole lines. A missing file shows
// "找不到配置文件" and gives count 0. Returns whether the file exists.
bool readConstMacros(const std::filesystem::path& path, ConstMacroTable& table, int uiLanguage);

// Reads the recoil macros (at most 20) and their names; no message for a missing file.
bool readRecoilMacros(const std::filesystem::path& path, RecoilMacroTable& table, int uiLanguage);

// The "macroNum" of a file, limited to 0 .. maxCount.
int readMacroCount(const std::filesystem::path& path, int maxCount);
// The name of macro index, from the first 60 numbers of its line.
std::u16string readMacroName(const std::filesystem::path& path, int index);
// Macro index of a group file (index below its "macroNum", at most 20), decoded with the
// file's own format version into a zero record. False, and the zero record, when there
// is no such macro.
bool readMacroAt(const std::filesystem::path& path, int index, int uiLanguage, Macro& macro);

// "DAT_VER" = 3, "macroNum" = the table count, and the line of record index (0-20).
ini::Status writeMacro(const std::filesystem::path& path, const MacroTable& table, int index);
// The same for one record on its own: "DAT_VER" = 3, "macroNum" = macroCount, line index.
ini::Status writeMacro(const std::filesystem::path& path, const Macro& macro, int index,
                       int macroCount);
// Only the line of one macro; "DAT_VER" and "macroNum" stay as they are.
ini::Status writeMacroLine(const std::filesystem::path& path, const Macro& macro, int index);

// "DAT_VER" = 3, "MacMd5" = "MacMd5" when the group is protected (an existing marker is
// left alone otherwise), "macroNum" and the lines of records 0 .. count - 1.
ini::Status writeGroup(const std::filesystem::path& path, const MacroTable& table);
ini::Status writeGroup(const std::filesystem::path& path, std::span<const Macro> macros,
                       bool protectedGroup);

// The bytes writeGroup leaves in a file that held existing (empty: a new file), made
// without touching any file of the user's: for an export, which then replaces the chosen
// file whole. Nothing when no private temporary folder can be had.
std::optional<std::string> groupFileBytes(std::span<const Macro> macros, bool protectedGroup,
                                          std::string_view existing = {});

// Sets value2 of every slot of record index whose value2 is not 0 to strength, then
// writes "DAT_VER" and the record's line (no "macroNum").
ini::Status writeRecoilMacro(const std::filesystem::path& path, RecoilMacroTable& table,
                             int index, std::uint16_t strength);

}  // namespace gm

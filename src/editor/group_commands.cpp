/*
 * Carries out the macro list's menu commands and in-place renames on the group list, the open
 * group's macro table and the files of the macro folder. A command first opens the row's group
 * when needed, then changes the in-memory model and writes the affected group file or the group
 * index. If that write fails, the model is put back and "Error!" is shown. Each command returns a
 * ListRefresh saying which lists to redraw, while MacroListState receives the new selection and
 * shown macro. runMacroListCommand asks for confirmation before the two commands that cannot be
 * undone, then dispatches.
 */
#include "editor/group_commands.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "editor/macro_editor.h"
#include "macro/folder_ops.h"
#include "macro/macro_file.h"
#include "macro/macro_transfer.h"
#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kGroupLimitCn[] = u"宏组数量已超出!";
constexpr char16_t kDoubleName[] = u"Double name!";
constexpr char16_t kDoubleNameSuffix[] = u"' Double name!";
constexpr char16_t kEmptyName[] = u"名称不能为空!";
constexpr char16_t kFileNotFound[] = u"not find File!";
constexpr char16_t kInvalidCharacter[] = u"Invalid: Delete Invalid character";
constexpr char16_t kSelectRow[] = u"请选择条目";
// A file of the macro folder that cannot be written: the change is undone.
constexpr char16_t kWriteFailed[] = u"Error!";

// Language 1 selects the English texts; any other value selects the Chinese ones.
bool isEnglish(const GroupCommandContext& ctx) {
    return ctx.uiLanguage == 1;
}

void showDoubleName(std::u16string_view name) {
    showMessage(u"'" + std::u16string(name) + kDoubleNameSuffix);
}

std::size_t place(int index) {
    return static_cast<std::size_t>(index);
}

// At most n code units, never ending inside a surrogate pair.
std::u16string_view firstUnits(std::u16string_view text, std::size_t n) {
    // A high surrogate (0xD800 to 0xDBFF) as the last kept unit would be half a character, so it
    // is dropped. For example, with n = 3 and a surrogate pair at units 2 and 3, only 2 units come
    // back.
    if (text.size() <= n) {
        return text;
    }
    std::u16string_view cut = text.substr(0, n);
    if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) {
        cut.remove_suffix(1);
    }
    return cut;
}

// Said when a typed name was longer than its field: what is kept of it.
void showNameCut(std::u16string_view kept, std::size_t limit, int uiLanguage) {
    const std::u16string units = formatInt(static_cast<long long>(limit));
    if (uiLanguage == 1) {
        showMessage(u"The name is longer than " + units + u" characters: it is kept as \"" +
                    std::u16string(kept) + u"\".");
    } else {
        showMessage(u"名称超过 " + units + u" 个字符，保存为“" + std::u16string(kept) + u"”。");
    }
}

// Every record slot is cleared, not only the first count of them, so no record of a previously
// open group stays in the table. The protection flag is reset too.
void clearTable(MacroTable& table) {
    for (int i = 0; i < static_cast<int>(kMacroTableRecords); ++i) {
        ClearMacro(table, i);
    }
    table.count = 0;
    table.protectedGroup = false;
}

std::optional<fs::path> groupFile(const GroupCommandContext& ctx, int group) {
    // The group count is clamped to 0..kMaxGroups before the range check, so a bad count cannot
    // index past names. The result is still empty when groupFilePath gives no path for the name.
    if (group < 0 || group >= std::clamp(ctx.groups.count, 0, kMaxGroups)) {
        return std::nullopt;
    }
    return groupFilePath(ctx.folders.macroFolder, ctx.groups.names[place(group)]);
}

// Makes the group the open one, loading it when another group was open. A group whose
// file is gone opens empty, so that no command writes another group's macros into it.
void openRowGroup(const GroupCommandContext& ctx, int group) {
    // A group that is already open is not loaded again, so the table stays exactly as it is.
    if (group == ctx.groups.currentGroup) {
        return;
    }
    ctx.groups.currentGroup = group;
    // currentGroup is set before loading, so a failed load still leaves the row's group open, just
    // with an empty table.
    if (!openGroup(ctx.groups, group, true, ctx.table, ctx.folders.macroFolder, ctx.uiLanguage)) {
        clearTable(ctx.table);
    }
}

std::optional<MacroListRow> rowAt(const GroupCommandContext& ctx, const MacroListState& state, int row) {
    // Rows are rebuilt from the group list and the current fold flags, and the row index is looked
    // up in that rebuilt list.
    const auto rows = buildMacroListRows(ctx.groups, state.expandedGroups);
    if (row < 0 || place(row) >= rows.size()) {
        return std::nullopt;
    }
    return rows[place(row)];
}

// The group row of the open group becomes the selection; no macro is shown.
ListRefresh selectOpenGroupRow(const GroupCommandContext& ctx, MacroListState& state) {
    const auto rows = buildMacroListRows(ctx.groups, state.expandedGroups);
    const int row = macroListRowIndex(rows, ctx.groups.currentGroup);
    // A negative row index is clamped, so the first row is selected instead.
    state.macroListSelection = std::max(row, 0);
    state.shownMacro = 0;
    ListRefresh refresh;
    refresh.rebuildMacroList = true;
    refresh.events = ListRefresh::Events::Empty;
    refresh.emptyLedDetail = true;
    refresh.resetRepeatField = true;
    return refresh;
}

ListRefresh renameMacro(const GroupCommandContext& ctx, MacroListState& state, const MacroListRow& row,
                        std::u16string_view text) {
    openRowGroup(ctx, row.group);
    // The count is clamped to the group's macro capacity, so a bad count cannot reach records past
    // it.
    const int n = std::clamp<int>(ctx.table.count, 0, static_cast<int>(kMaxGroupMacros));
    ListRefresh refresh;
    refresh.rebuildMacroList = true;
    if (row.macro >= n) {
        return refresh;
    }
    state.shownMacro = row.macro;
    refresh.events = ListRefresh::Events::Refill;
    // The name field holds 29 code units: the name compared is the one that is stored.
    const std::u16string_view name = firstUnits(text, kMaxMacroNameLength);
    if (name.empty()) {
        showMessage(kEmptyName);
        return refresh;
    }
    // FindMacroByName returns n when no record matches. found == row.macro therefore means the
    // name is unchanged, and found < n means another macro already has it.
    const int found = FindMacroByName(ctx.table, name, n);
    if (found == row.macro) {
        return refresh;
    }
    if (found < n) {
        showDoubleName(name);
        return refresh;
    }
    Macro& record = ctx.table.records[place(row.macro)];
    // The whole record is copied, so a failed write puts back the old name along with every other
    // field.
    const Macro old = record;
    setMacroName(record, name);
    const auto path = groupFile(ctx, row.group);
    if (!path || writeMacro(*path, ctx.table, row.macro) != ini::Status::Ok) {
        record = old;
        showMessage(kWriteFailed);
        return refresh;
    }
    // The name lists are reloaded from the macro folder only after a successful write, so the tree
    // shows what was stored.
    loadMacroNames(ctx.groups, ctx.folders.macroFolder);
    // The cut is reported only once the shortened name is stored. For example, a 35-unit text is
    // kept as its first 29 units.
    if (name.size() < text.size()) {
        showNameCut(name, kMaxMacroNameLength, ctx.uiLanguage);
    }
    return refresh;
}

ListRefresh renameGroup(const GroupCommandContext& ctx, const MacroListRow& row, std::u16string_view text) {
    openRowGroup(ctx, row.group);
    ListRefresh refresh;
    refresh.rebuildMacroList = true;
    // The index keeps 59 code units of a name.
    const std::u16string name(firstUnits(text, kMaxGroupNameLength));
    std::u16string& listed = ctx.groups.names[place(row.group)];
    if (name.empty()) {
        showMessage(kEmptyName);
        return refresh;
    }
    // A match at the row's own group means the name is unchanged; any other non-negative index is
    // a clash.
    const int found = ctx.groups.indexOf(name);
    if (found == row.group) {
        return refresh;
    }
    if (found >= 0) {
        showMessage(kDoubleName);
        return refresh;
    }
    // A name that could not be a file of the macro folder (or would not come back from
    // the index) is refused before anything is copied.
    if (!isStorableGroupName(name)) {
        showMessage(kInvalidCharacter);
        return refresh;
    }
    const std::u16string oldName = listed;
    const auto oldPath = groupFilePath(ctx.folders.macroFolder, oldName);
    const auto newPath = groupFilePath(ctx.folders.macroFolder, name);
    // When the group has no file, only the index entry is renamed, and the user is still told the
    // file was not found.
    if (!oldPath || !fileExists(*oldPath)) {
        listed = name;
        if (writeGroupIndex(ctx.groups, ctx.folders.macroFolder) != ini::Status::Ok) {
            listed = oldName;
            showMessage(kWriteFailed);
            return refresh;
        }
        showMessage(kFileNotFound);
        return refresh;
    }
    // The new file exists before the index names it, and the old one goes only once the
    // index no longer does: at no moment does the index list a group without its file.
    if (!copyFile(*oldPath, *newPath, true)) {
        showMessage(kInvalidCharacter);
        return refresh;
    }
    listed = name;
    std::error_code ec;
    // If both paths name the same file, deleting either one would remove the group's only copy, so
    // both deletions below are skipped. An error from equivalent leaves sameFile false.
    const bool sameFile = fs::equivalent(*oldPath, *newPath, ec);
    if (writeGroupIndex(ctx.groups, ctx.folders.macroFolder) != ini::Status::Ok) {
        listed = oldName;
        if (!sameFile) {
            deleteFile(*newPath);
        }
        showMessage(kWriteFailed);
        return refresh;
    }
    if (!sameFile) {
        deleteFile(*oldPath);
    }
    if (name.size() < text.size()) {
        showNameCut(name, kMaxGroupNameLength, ctx.uiLanguage);
    }
    return refresh;
}

}  // namespace

// Out-of-range indices are ignored. A valid record is reset by assigning a value-initialised
// Macro.
void ClearMacro(MacroTable& table, int index) {
    if (index < 0 || index >= static_cast<int>(kMacroTableRecords)) {
        return;
    }
    table.records[place(index)] = Macro{};
}

int FindMacroByName(const MacroTable& table, std::u16string_view name, int n) {
    // The scan is bounded by the table size, but the not-found result is n itself, so callers
    // compare against the n they passed.
    const int limit = std::clamp(n, 0, static_cast<int>(kMacroTableRecords));
    for (int i = 0; i < limit; ++i) {
        if (macroName(table.records[place(i)]) == name) {
            return i;
        }
    }
    return n;
}

ListRefresh newMacroGroup(GroupCommandContext ctx, MacroListState& state) {
    GroupList& groups = ctx.groups;
    if (groups.count >= kMaxGroups) {
        showMessage(isEnglish(ctx) ? kMoreThanLimitMessage : kGroupLimitCn);
        return {};
    }
    if (groups.indexOf(kNewItemName) >= 0) {
        showDoubleName(kNewItemName);
        return {};
    }
    const auto path = groupFilePath(ctx.folders.macroFolder, kNewItemName);
    // The empty file is created before the index names the new group, so the listed group always
    // has a file.
    if (!path || !createEmptyFile(*path)) {
        return {};  // createEmptyFile has said so
    }
    groups.append(kNewItemName);
    const int group = groups.count - 1;
    if (writeGroupIndex(groups, ctx.folders.macroFolder) != ini::Status::Ok) {
        // On a failed index write, the appended entry and its new file are both removed, leaving
        // the list and the folder as they were.
        groups.remove(group);
        deleteFile(*path);
        showMessage(kWriteFailed);
        return {};
    }
    groups.currentGroup = group;
    // The new group starts folded with an empty table, so the selection lands on its group row.
    state.expandedGroups[place(group)] = false;
    clearTable(ctx.table);
    return selectOpenGroupRow(ctx, state);
}

ListRefresh newMacro(GroupCommandContext ctx, MacroListState& state, int row) {
    if (ctx.groups.count <= 0) {
        return {};
    }
    const auto selected = rowAt(ctx, state, row);
    if (!selected) {
        return {};
    }
    const int group = selected->group;
    openRowGroup(ctx, group);
    MacroTable& table = ctx.table;
    const int n = std::clamp<int>(table.count, 0, static_cast<int>(kMaxGroupMacros));
    // A group that already holds kMaxGroupMacros macros is full; otherwise the new record goes
    // into slot n.
    if (n >= static_cast<int>(kMaxGroupMacros)) {
        showMessage(kMoreThanLimitMessage);
        return {};
    }
    if (FindMacroByName(table, kNewItemName, n) < n) {
        showDoubleName(kNewItemName);
        return {};
    }
    const auto path = groupFile(ctx, group);
    ClearMacro(table, n);
    setMacroName(table.records[place(n)], kNewItemName);
    // The record and the raised count are set before writing. If the write fails, both are
    // reverted.
    table.count = static_cast<std::int16_t>(n + 1);
    if (!path || writeMacro(*path, table, n) != ini::Status::Ok) {
        ClearMacro(table, n);
        table.count = static_cast<std::int16_t>(n);
        showMessage(kWriteFailed);
        return {};
    }
    loadMacroNames(ctx.groups, ctx.folders.macroFolder);
    state.expandedGroups[place(group)] = true;
    state.shownMacro = n;
    // The new macro's row is selected: it is the macro the event list now stands for.
    const auto rows = buildMacroListRows(ctx.groups, state.expandedGroups);
    // The selection is looked up after the group is unfolded, so the new macro's row exists in the
    // rebuilt list.
    state.macroListSelection = macroListRowIndex(rows, group, n);
    ListRefresh refresh;
    refresh.rebuildMacroList = true;
    refresh.events = ListRefresh::Events::Empty;
    refresh.emptyLedDetail = true;
    return refresh;
}

ListRefresh deleteMacroGroup(GroupCommandContext ctx, MacroListState& state, int row) {
    GroupList& groups = ctx.groups;
    // The shown macro is reset first, even when the command then changes nothing.
    state.shownMacro = 0;
    if (groups.count <= 0) {
        return {};
    }
    const auto selected = rowAt(ctx, state, row);
    if (!selected) {
        return {};
    }
    const int group = selected->group;
    const auto path = groupFile(ctx, group);
    // A copy of the whole list lets a failed index write restore it exactly.
    const GroupList before = groups;
    groups.remove(group);
    // The index is written first: a file left behind is harmless, a listed group whose
    // file is gone would be dropped silently.
    if (writeGroupIndex(groups, ctx.folders.macroFolder) != ini::Status::Ok) {
        groups = before;
        showMessage(kWriteFailed);
        return {};
    }
    if (path && fileExists(*path)) {
        deleteFile(*path);
        if (fileExists(*path)) {
            // If the file is still there after one delete, one more is tried after 10 ms. A file
            // that survives both attempts is left in place.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            deleteFile(*path);
        }
    }
    // The fold flags move up with the groups.
    for (int i = group; i + 1 < kMaxGroups; ++i) {
        state.expandedGroups[place(i)] = state.expandedGroups[place(i + 1)];
    }
    // The last slot has no successor to copy from, so it is cleared.
    state.expandedGroups[place(kMaxGroups - 1)] = false;
    // Group 0 becomes the open group. With no groups left, the table is simply emptied.
    groups.currentGroup = 0;
    if (groups.count > 0) {
        if (!openGroup(groups, 0, true, ctx.table, ctx.folders.macroFolder, ctx.uiLanguage)) {
            clearTable(ctx.table);
        }
    } else {
        clearTable(ctx.table);
    }
    loadMacroNames(groups, ctx.folders.macroFolder);
    return selectOpenGroupRow(ctx, state);
}

ListRefresh resetAllMacroGroups(GroupCommandContext ctx, MacroListState& state) {
    const int previousGroup = ctx.groups.currentGroup;
    if (!resetAllGroups(ctx.groups, ctx.table, ctx.folders, ctx.uiLanguage)) {
        // Nothing was replaced: the open group stays the open one.
        ctx.groups.currentGroup = previousGroup;
        return {};
    }
    if (ctx.groups.count <= 0) {
        clearTable(ctx.table);
    }
    state.expandedGroups.fill(false);
    ListRefresh refresh = selectOpenGroupRow(ctx, state);
    // All groups are folded, so the first row is selected in place of the one selectOpenGroupRow
    // chose.
    state.macroListSelection = 0;
    return refresh;
}

ListRefresh RenameFromList(GroupCommandContext ctx, MacroListState& state, int row, std::u16string_view text) {
    const auto selected = rowAt(ctx, state, row);
    if (!selected) {
        showMessage(kSelectRow);
        return {};
    }
    // The edited row stays selected whether or not the rename is accepted.
    state.macroListSelection = row;
    return selected->isGroup ? renameGroup(ctx, *selected, text) : renameMacro(ctx, state, *selected, text);
}

ListRefresh deleteMacro(GroupCommandContext ctx, MacroListState& state, int row) {
    const auto rows = buildMacroListRows(ctx.groups, state.expandedGroups);
    if (rows.empty()) {
        return {};
    }
    // Group rows and out-of-range rows are refused with the select-a-macro message.
    if (row < 0 || place(row) >= rows.size() || rows[place(row)].isGroup) {
        showMessage(isEnglish(ctx) ? kSelectMacroMessageEn : kSelectMacroMessageCn);
        return {};
    }
    const MacroListRow selected = rows[place(row)];
    openRowGroup(ctx, selected.group);
    MacroTable& table = ctx.table;
    const int n = std::clamp<int>(table.count, 0, static_cast<int>(kMaxGroupMacros));
    const int m = selected.macro;
    if (m >= n) {
        return {};
    }
    // A heap copy of the whole table restores it if the group file cannot be written.
    const auto before = std::make_unique<MacroTable>(table);
    // Records after m move down one slot. For example, with n = 4 and m = 1, records 2 and 3 move
    // to 1 and 2, and slot 3 is then cleared.
    std::move(table.records.begin() + m + 1, table.records.begin() + n, table.records.begin() + m);
    ClearMacro(table, n - 1);
    table.count = static_cast<std::int16_t>(n - 1);
    const auto path = groupFile(ctx, selected.group);
    // The whole group file is rewritten, since every record after m has changed slot.
    if (!path || writeGroup(*path, table) != ini::Status::Ok) {
        table = *before;
        showMessage(kWriteFailed);
        return {};
    }
    loadMacroNames(ctx.groups, ctx.folders.macroFolder);
    // The row above is the previous macro of the group, or the group's own row.
    const MacroListRow above = rows[place(row - 1)];
    state.macroListSelection = row - 1;
    ListRefresh refresh;
    refresh.rebuildMacroList = true;
    refresh.emptyLedDetail = true;
    if (above.isGroup) {
        state.shownMacro = 0;
        refresh.events = ListRefresh::Events::Empty;
        refresh.resetRepeatField = true;
    } else {
        state.shownMacro = above.macro;
        refresh.events = ListRefresh::Events::Refill;
    }
    return refresh;
}

ListRefresh importMacroGroup(GroupCommandContext ctx, MacroListState& state, FileChooser& chooser) {
    if (importGroup(ctx.groups, ctx.table, ctx.folders.macroFolder, chooser, ctx.uiLanguage) !=
        TransferResult::Done) {
        return {};
    }
    // The imported group is shown unfolded, its row selected.
    state.expandedGroups[place(ctx.groups.currentGroup)] = true;
    return selectOpenGroupRow(ctx, state);
}

ListRefresh exportMacroGroup(GroupCommandContext ctx, MacroListState& state, int row,
                             FileChooser& chooser, bool protectedExport) {
    const auto selected = rowAt(ctx, state, row);
    if (selected) {
        openRowGroup(ctx, selected->group);
    }
    const TransferResult result =
        exportGroup(ctx.groups, ctx.table, ctx.folders.macroFolder, chooser, protectedExport);
    if (result == TransferResult::NotWritten) {
        return {};  // the export has said which file could not be written
    }
    ListRefresh refresh;
    // The export sets the open group's protection: a shown macro appears or disappears.
    if (result == TransferResult::Done && selected && !selected->isGroup) {
        refresh.events = ListRefresh::Events::Refill;
        refresh.emptyLedDetail = true;
    }
    return refresh;
}

std::u16string deleteGroupQuestion(std::u16string_view groupName, int uiLanguage) {
    const std::u16string name(groupName);
    if (uiLanguage == 1) {
        return u"Delete the macro group \"" + name + u"\" with all its macros? This cannot be undone.";
    }
    return u"删除宏组“" + name + u"”及其所有宏吗？此操作无法撤销。";
}

std::u16string resetAllGroupsQuestion(int uiLanguage) {
    if (uiLanguage == 1) {
        return u"Reset all macro groups? The groups you made and every change to the others are lost; "
               u"this cannot be undone.";
    }
    return u"重置所有宏组吗？您新建的宏组和对其他宏组的修改都将丢失，此操作无法撤销。";
}

std::optional<ListRefresh> runMacroListCommand(std::int32_t command, GroupCommandContext ctx,
                                               MacroListState& state, int row, FileChooser& chooser) {
    // With no valid row or no groups, deleting a group asks nothing and returns an empty refresh.
    if (command == ID_DELETE_MACRO_GROUP) {
        const auto selected = rowAt(ctx, state, row);
        if (!selected || ctx.groups.count <= 0) {
            return ListRefresh{};
        }
        if (!confirm(deleteGroupQuestion(ctx.groups.names[place(selected->group)], ctx.uiLanguage))) {
            return ListRefresh{};
        }
    } else if (command == ID_RESET_ALL_GROUPS) {
        if (!confirm(resetAllGroupsQuestion(ctx.uiLanguage))) {
            return ListRefresh{};
        }
    }
    switch (command) {
    case ID_NEW_MACRO_GROUP: return newMacroGroup(ctx, state);
    case ID_NEW_MACRO: return newMacro(ctx, state, row);
    case ID_DELETE_MACRO_GROUP: return deleteMacroGroup(ctx, state, row);
    case ID_RESET_ALL_GROUPS: return resetAllMacroGroups(ctx, state);
    case ID_IMPORT_GROUP: return importMacroGroup(ctx, state, chooser);
    case ID_EXPORT_GROUP:
    case ID_EXPORT_GROUP_PROTECTED:
        return exportMacroGroup(ctx, state, row, chooser, command == ID_EXPORT_GROUP_PROTECTED);
    case ID_DELETE_MACRO: return deleteMacro(ctx, state, row);
    case ID_RENAME_GROUP:
    case ID_RENAME_MACRO: return ListRefresh{};
    // An unknown command yields no value, so the caller can tell it was not handled. The rename
    // commands yield an empty refresh instead.
    default: return std::nullopt;
    }
}

}  // namespace gm

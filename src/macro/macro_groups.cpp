/*
 * Manages the macro groups of one folder. An index file lists the groups by name under
 * [MACRO_GROUP_NUM] macGrpNum and [MACRO_GROUP_NAME] "0", "1", ..., and each group's macros sit in
 * the file NAME.dat beside it. loadGroupIndex fills a GroupList from the index and can drop groups
 * whose file is gone, rewriting the index through writeGroupIndex. loadMacroNames then reads each
 * group's macro names, and openGroup reads one group into a MacroTable. resetAllGroups replaces
 * the folder with its factory copy under a folder lock and repeats that load sequence.
 */
#include "macro/macro_groups.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "macro/folder_ops.h"
#include "macro/macro_file.h"
#include "platform/file_messages.h"
#include "platform/file_ops.h"
#include "platform/folder_lock.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kGroupNumSection[] = u"MACRO_GROUP_NUM";
constexpr char16_t kGroupNumKey[] = u"macGrpNum";
constexpr char16_t kGroupNameSection[] = u"MACRO_GROUP_NAME";
constexpr char16_t kMissingIndexMessage[] = u"Can't find the file.";
constexpr std::size_t kGroupNameBuffer = kMaxGroupNameLength + 1;
constexpr std::size_t kMaxFileNameBytes = 255;
// The index's own messages are English, as "Can't find the file." is.
constexpr int kEnglishMessages = 1;

int readGroupCount(const fs::path& index) {
    // The count is limited to 0 .. kMaxGroups, so a larger or negative value never indexes past
    // the list.
    return std::clamp(ini::readNumber(index, kGroupNumSection, kGroupNumKey, 2), 0, kMaxGroups);
}

std::u16string readGroupName(const fs::path& index, int group) {
    // The read limit kGroupNameBuffer is the longest group name plus one.
    return ini::readString(index, kGroupNameSection, formatInt(group), u"", kGroupNameBuffer);
}

bool groupFileExists(const fs::path& macroFolder, std::u16string_view name) {
    // An unusable name has no path and so counts as a missing file.
    const auto path = groupFilePath(macroFolder, name);
    return path && fileExists(*path);
}

}  // namespace

MacroFolders macroFoldersFor(const fs::path& skinFolder, int uiLanguage) {
    // Language 1 picks INI_EN and every other value INI_CN; language 0 gives skin/INI_CN/macro and
    // skin/INI_CN/macroReset.
    const fs::path languageFolder = skinFolder / (uiLanguage == 1 ? "INI_EN" : "INI_CN");
    return {languageFolder / "macro", languageFolder / "macroReset"};
}

MacroFolders macroFoldersFor(const AppFolders& folders, int uiLanguage) {
    // The working groups come from the data folder, and the factory copy from the skin folder.
    return {macroFoldersFor(folders.dataFolder, uiLanguage).macroFolder,
            macroFoldersFor(folders.skinFolder, uiLanguage).resetFolder};
}

fs::path groupIndexPath(const fs::path& macroFolder) {
    return macroFolder / toPath(kGroupIndexFileName);
}

std::optional<LocalText> groupIndexProblem(const fs::path& index, bool strict) {
    const ini::FileState state = ini::fileState(index);
    if (state != ini::FileState::Ok) {
        return fileStateReason(state);
    }
    std::string bytes;
    if (readFileBytesChecked(index, bytes) != FileProblem::None) {
        return fileStateReason(ini::FileState::Unreadable);
    }
    if (bytes.empty()) {
        return LocalText{u"it is empty", u"文件为空"};
    }
    // The count must be digits in every mode; the upper bound and the name keys are only checked
    // when strict.
    const std::u16string countText = ini::readString(index, kGroupNumSection, kGroupNumKey, u"", 4);
    const bool digits = !countText.empty() &&
                        std::all_of(countText.begin(), countText.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (strict && wtoi(countText) > kMaxGroups)) {
        // An empty count is shown as "" so the message still names a value.
        const std::u16string shown = countText.empty() ? std::u16string(u"\"\"") : countText;
        const std::u16string allowed = u"0.." + formatInt(kMaxGroups);
        return LocalText{u"[MACRO_GROUP_NUM] macGrpNum holds " + shown + u", allowed " + allowed,
                         u"[MACRO_GROUP_NUM] macGrpNum 的值为 " + shown + u"，允许 " + allowed};
    }
    if (!strict) {
        return std::nullopt;
    }
    const int count = wtoi(countText);
    const auto keys = ini::keyNames(index, kGroupNameSection);
    // Each of keys 0 .. count - 1 must be present in [MACRO_GROUP_NAME], compared with
    // equalsIgnoreAsciiCase; the first absent key is reported.
    for (int i = 0; i < count; ++i) {
        const std::u16string key = formatInt(i);
        const bool listed = std::any_of(keys.begin(), keys.end(),
                                        [&](const std::u16string& k) { return equalsIgnoreAsciiCase(k, key); });
        if (!listed) {
            return LocalText{u"key " + key + u" of [MACRO_GROUP_NAME] is missing",
                             u"[MACRO_GROUP_NAME] 中缺少键 " + key};
        }
    }
    return std::nullopt;
}

bool isUsableGroupName(std::u16string_view name) {
    if (name == u"." || name == u"..") {
        return false;
    }
    // A slash or backslash would put the file outside the macro folder; "." and ".." are refused
    // above for the same reason.
    if (name.find_first_of(u"/\\") != std::u16string_view::npos || hasControlCharacter(name)) {
        return false;
    }
    // Four bytes are left for ".dat": a name of 251 UTF-8 bytes gives 255 and passes, while 252
    // does not.
    return toUtf8(name).size() + 4 <= kMaxFileNameBytes;
}

bool isStorableGroupName(std::u16string_view name) {
    // Beyond being usable, a stored name is non-empty and shorter than kGroupNameBuffer, so it
    // fits the index read limit.
    if (name.empty() || !isUsableGroupName(name) || name.size() >= kGroupNameBuffer) {
        return false;
    }
    auto edge = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'"' || c == u'\''; };
    // Refuses names that begin or end with a space, tab or quote, and any name containing U+FFFD,
    // the Unicode replacement character.
    return !edge(name.front()) && !edge(name.back()) && name.find(u'\uFFFD') == std::u16string_view::npos;
}

std::optional<fs::path> groupFilePath(const fs::path& macroFolder, std::u16string_view name) {
    if (!isUsableGroupName(name)) {
        return std::nullopt;
    }
    return macroFolder / toPath(std::u16string(name) + u".dat");
}

void loadGroupIndex(GroupList& groups, const fs::path& macroFolder, GroupIndexLoad mode) {
    const fs::path index = groupIndexPath(macroFolder);
    const ini::FileState state = ini::fileState(index);
    if (state == ini::FileState::Missing) {
        // A missing index shows its message and loading goes on against the absent file.
        showMessage(kMissingIndexMessage);
    } else if (state != ini::FileState::Ok) {
        // Never taken for an empty index: it reads as empty but is never written over.
        showMessage(cannotReadMessage(index, state));
    } else if (const auto why = groupIndexProblem(index, false)) {
        // A damaged index is shown with its reason, not as a list without groups, and
        // is not rewritten.
        showMessage(cannotReadMessage(index, *why, kEnglishMessages));
        // Forcing AsListed keeps the damaged index from being pruned and rewritten below.
        mode = GroupIndexLoad::AsListed;
    }
    const int count = readGroupCount(index);
    // Every name slot is cleared first, so names from an earlier load do not remain past the new
    // count.
    for (auto& name : groups.names) {
        name.clear();
    }
    groups.count = count;
    // The current group goes back to 0 on every load.
    groups.currentGroup = 0;
    for (int i = 0; i < count; ++i) {
        groups.names[static_cast<std::size_t>(i)] = readGroupName(index, i);
    }
    if (mode == GroupIndexLoad::AsListed) {
        return;
    }
    // A group whose name cannot be a file of this folder is treated like one whose file
    // is missing: it leaves the list and the index.
    bool dropped = false;
    // i only advances past a kept group, and the bound is read from groups.count on each pass, so
    // after a removal the same position is checked again.
    for (int i = 0; i < groups.count;) {
        if (groupFileExists(macroFolder, groups.names[static_cast<std::size_t>(i)])) {
            ++i;
        } else {
            groups.remove(i);
            dropped = true;
        }
    }
    if (dropped) {
        // The index is rewritten only when a group was dropped, so a load that drops nothing
        // leaves the file untouched.
        writeGroupIndex(groups, macroFolder);
    }
}

ini::Status writeGroupIndex(const GroupList& groups, const fs::path& macroFolder) {
    const int count = std::clamp(groups.count, 0, kMaxGroups);
    for (int i = 0; i < count; ++i) {
        // Every name is checked before any write, so one unusable name returns ControlCharacter
        // and leaves the index as it was.
        if (!isUsableGroupName(groups.names[static_cast<std::size_t>(i)])) {
            return ini::Status::ControlCharacter;
        }
    }
    const fs::path index = groupIndexPath(macroFolder);
    ini::Batch batch(index);
    ini::Status status = ini::writeNumber(index, kGroupNumSection, kGroupNumKey, count);
    // All kGroupIndexKeys keys are written, empty past count, so names of removed groups do not
    // linger.
    for (int i = 0; i < kGroupIndexKeys; ++i) {
        const std::u16string_view name =
            i < count ? std::u16string_view(groups.names[static_cast<std::size_t>(i)]) : u"";
        const ini::Status s = ini::writeString(index, kGroupNameSection, formatInt(i), name);
        // The first failing write is kept, and the commit's own status is returned only when all
        // writes succeeded.
        if (status == ini::Status::Ok) {
            status = s;
        }
    }
    const ini::Status committed = batch.commit();
    return status != ini::Status::Ok ? status : committed;
}

bool openGroup(const GroupList& groups, int group, bool load, MacroTable& table,
               const fs::path& macroFolder, int uiLanguage) {
    if (group < 0 || group >= std::clamp(groups.count, 0, kMaxGroups)) {
        return false;
    }
    const auto path = groupFilePath(macroFolder, groups.names[static_cast<std::size_t>(group)]);
    // A group whose file is gone is refused here, before readGroupFile is reached.
    if (!path || !fileExists(*path)) {
        return false;
    }
    // With load false, the call only reports that the group's file exists.
    if (load) {
        return readGroupFile(*path, table, uiLanguage);
    }
    return true;
}

void loadMacroNames(GroupList& groups, const fs::path& macroFolder) {
    const int count = std::clamp(groups.count, 0, kMaxGroups);
    for (int g = 0; g < kMaxGroups; ++g) {
        const auto place = static_cast<std::size_t>(g);
        auto& names = groups.macroNames[place];
        if (g >= count) {
            groups.macroCounts[place] = 0;
            for (auto& name : names) {
                name.clear();
            }
            continue;
        }
        const auto path = groupFilePath(macroFolder, groups.names[place]);
        // The count is read with limit 99 rather than the group size, so a count too large for a
        // group can be seen and skipped below. A name with no path counts as 0.
        const int macroCount = path ? readMacroCount(*path, 99) : 0;
        // Example: a macroNum of 25 stores 20 as the count but leaves the names from before.
        groups.macroCounts[place] = std::min(macroCount, static_cast<int>(kMaxGroupMacros));
        // A count of 0, or one the group cannot hold, leaves the names as they were.
        if (macroCount < 1 || macroCount > static_cast<int>(kMaxGroupMacros)) {
            continue;
        }
        for (int k = 0; k < static_cast<int>(kMaxGroupMacros); ++k) {
            // Names past the count are cleared to empty.
            names[static_cast<std::size_t>(k)] = k < macroCount ? readMacroName(*path, k) : u"";
        }
    }
}

Macro loadMacro(const fs::path& macroFolder, int group, int macro, int uiLanguage) {
    Macro result;
    const fs::path index = groupIndexPath(macroFolder);
    // Reads the index file directly rather than a GroupList, so it sees the folder as it is on
    // disk.
    if (group < 0 || group >= readGroupCount(index)) {
        return result;
    }
    const auto path = groupFilePath(macroFolder, readGroupName(index, group));
    if (!path) {
        return result;
    }
    // On every failure result stays a zero Macro; readMacroAt also leaves a zero record for a
    // macro index out of range.
    readMacroAt(*path, macro, uiLanguage, result);
    return result;
}

bool resetAllGroups(GroupList& groups, MacroTable& table, const MacroFolders& folders,
                    int uiLanguage) {
    // The current group is reset even when the reset is refused.
    groups.currentGroup = 0;
    // Without the factory set, emptying the folder would only lose the user's groups.
    if (!fileExists(groupIndexPath(folders.resetFolder))) {
        showMessage(kMissingIndexMessage);
        return false;
    }
    {
        // No other process of the program changes the folder while it is replaced.
        const FolderLock lock(folders.macroFolder);
        // The lock lives only for the empty and copy steps and is released at the end of this
        // block.
        emptyFolder(folders.macroFolder);
        copyFolder(folders.resetFolder, folders.macroFolder);
    }
    // Pauses 100 ms after the copy before reading the new index.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The reloaded index and names replace the list, and then the first group, if any, is read
    // into the table.
    loadGroupIndex(groups, folders.macroFolder);
    loadMacroNames(groups, folders.macroFolder);
    if (groups.count > 0) {
        openGroup(groups, groups.currentGroup, true, table, folders.macroFolder, uiLanguage);
    }
    // Returns true once the folder is replaced, whether or not opening the first group succeeded.
    return true;
}

}  // namespace gm

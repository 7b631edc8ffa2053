#include "macro/macro_transfer.h"

#include <algorithm>
#include <memory>
#include <span>
#include <system_error>
#include <optional>
#include <string>

#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_messages.h"
#include "platform/file_ops.h"
#include "platform/folder_lock.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

std::u16string invalidGroupNameMessage(std::u16string_view name) {
    return u"Invalid group name (at most 59 characters, no blank or quote at either end): " +
           std::u16string(name);
}

TransferResult exportGroup(const GroupList& groups, MacroTable& table, const fs::path& macroFolder,
                           FileChooser& chooser, bool protectedExport, int uiLanguage) {
    if (groups.count <= 0) {
        showMessage(u"Error!");
        return TransferResult::Failed;
    }
    // The open group's macros come from its file: one that cannot be read has left the
    // table empty, and exporting that would hand out an empty group.
    if (groups.currentGroup >= 0 && groups.currentGroup < groups.count) {
        if (const auto file = groupFilePath(macroFolder,
                                            groups.names[static_cast<std::size_t>(groups.currentGroup)])) {
            const ini::FileState state = ini::fileState(*file);
            if (state != ini::FileState::Ok) {
                showMessage(cannotReadMessage(*file, state));
                return TransferResult::Failed;
            }
            if (const auto why = groupFileProblem(*file)) {
                showMessage(cannotReadMessage(*file, *why, uiLanguage));
                return TransferResult::Failed;
            }
        }
    }
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.filter = kMacroFileFilter;
    request.defaultExtension = u"dat";
    request.startFolder = fromPath(macroFolder);
    if (groups.currentGroup >= 0 && groups.currentGroup < groups.count) {
        request.initialName = groups.names[static_cast<std::size_t>(groups.currentGroup)] + u".dat";
    }
    request.overwritePrompt = true;
    const auto chosen = chooser.choose(request);
    if (!chosen) {
        return TransferResult::Cancelled;
    }
    // The protection belongs to the exported copy only: the open group keeps its own
    // flag, so that no later write of it carries the marker into its own file.
    const fs::path target = toPath(*chosen);
    const auto count = static_cast<std::size_t>(
        std::clamp<int>(table.count, 0, static_cast<int>(kMaxGroupMacros)));
    // Written over what the chosen file holds (an existing marker stays), without a lock
    // or any other file in its folder.
    std::string existing;
    if (readFileBytesChecked(target, existing) != FileProblem::None) {
        existing.clear();
    }
    const auto bytes =
        groupFileBytes(std::span<const Macro>(table.records.data(), count), protectedExport, existing);
    const ExportWrite written = bytes ? writeExportFile(target, *bytes) : ExportWrite::WriteFailed;
    const ini::Status status = written == ExportWrite::Ok           ? ini::Status::Ok
                               : written == ExportWrite::NotRegular ? ini::Status::Unreadable
                                                                    : ini::Status::WriteFailed;
    if (status != ini::Status::Ok) {
        showMessage(cannotSaveMessage(target, status));
        return TransferResult::NotWritten;
    }
    return TransferResult::Done;
}

TransferResult importGroup(GroupList& groups, MacroTable& table, const fs::path& macroFolder,
                           FileChooser& chooser, int uiLanguage) {
    if (groups.count >= kMaxGroups) {
        showMessage(u"More than limit!");
        return TransferResult::Failed;
    }
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.filter = kMacroFileFilter;
    request.startFolder = fromPath(macroFolder);
    request.hideReadOnly = true;
    const auto chosen = chooser.choose(request);
    if (!chosen) {
        return TransferResult::Cancelled;
    }
    const fs::path source = toPath(*chosen);
    const std::u16string fileName = fromPath(source.filename());
    const std::size_t dat = fileName.find(u".dat");
    const std::u16string name = dat == std::u16string::npos ? std::u16string() : fileName.substr(0, dat);
    // The name becomes a file name and an index value: one that is not usable as such is
    // refused like a missing one, one that the index would not give back as it is, with
    // its own message.
    if (name.empty() || !isUsableGroupName(name)) {
        showMessage(u"Error!");
        return TransferResult::Failed;
    }
    if (!isStorableGroupName(name)) {
        showMessage(invalidGroupNameMessage(name));
        return TransferResult::Failed;
    }

    // The index is read, changed and written, and the group's file put beside it, with
    // no other process of the program in between; the list is taken from the index as it
    // is now, so that what another process added is kept.
    const FolderLock lock(macroFolder);
    const fs::path index = groupIndexPath(macroFolder);
    const ini::FileState indexState = ini::fileState(index);
    if (indexState != ini::FileState::Ok && indexState != ini::FileState::Missing) {
        showMessage(cannotReadMessage(index, indexState));
        return TransferResult::Failed;
    }
    GroupList updated = groups;
    if (indexState == ini::FileState::Ok) {
        loadGroupIndex(updated, macroFolder);
    }
    if (updated.count >= kMaxGroups) {
        showMessage(u"More than limit!");
        return TransferResult::Failed;
    }
    if (updated.indexOf(name) >= 0 || groups.indexOf(name) >= 0) {
        showMessage(u"Double name!");
        return TransferResult::Failed;
    }
    const ini::FileState sourceState = ini::fileState(source);
    std::string bytes;
    if (sourceState != ini::FileState::Ok || !readFileBytes(source, bytes)) {
        showMessage(cannotReadMessage(source, sourceState == ini::FileState::Ok
                                                  ? ini::FileState::Unreadable
                                                  : sourceState));
        return TransferResult::Failed;
    }
    // A damaged file would arrive as a group with missing or shifted macros: refused as
    // the download would refuse it, with the reason. (The empty file of a new group is
    // taken as it is.)
    if (const auto why = groupFileProblem(source)) {
        showMessage(cannotReadMessage(source, *why, uiLanguage));
        return TransferResult::Failed;
    }
    auto imported = std::make_unique<MacroTable>();
    readGroupFile(source, *imported, uiLanguage);

    // The copy goes to the group's own file, so that the index and the files agree.
    const fs::path destination = *groupFilePath(macroFolder, name);
    std::optional<std::string> previous;
    if (std::string old; fileExists(destination) && readFileBytes(destination, old)) {
        previous = std::move(old);
    }
    std::error_code ec;
    const bool sameFile = fs::equivalent(source, destination, ec);
    if (!sameFile && !writeFileAtomically(destination, bytes)) {
        showMessage(cannotSaveMessage(destination, ini::Status::WriteFailed));
        return TransferResult::Failed;
    }
    updated.append(name);
    const ini::Status indexed = writeGroupIndex(updated, macroFolder);
    if (indexed != ini::Status::Ok) {
        // No group file without its line in the index.
        if (!sameFile) {
            if (previous) {
                writeFileAtomically(destination, *previous);
            } else {
                deleteFile(destination);
            }
        }
        showMessage(cannotSaveMessage(index, indexed));
        return TransferResult::Failed;
    }
    groups = updated;
    table = *imported;
    loadMacroNames(groups, macroFolder);
    groups.currentGroup = groups.count - 1;
    openGroup(groups, groups.currentGroup, true, table, macroFolder, uiLanguage);
    return TransferResult::Done;
}

}  // namespace gm

#include "macro/macro_transfer.h"

#include <memory>
#include <system_error>

#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

TransferResult exportGroup(const GroupList& groups, MacroTable& table, const fs::path& macroFolder,
                           FileChooser& chooser, bool protectedExport) {
    if (groups.count <= 0) {
        showMessage(u"Error!");
        return TransferResult::Failed;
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
    const bool wasProtected = table.protectedGroup;
    table.protectedGroup = protectedExport;
    if (writeGroup(toPath(*chosen), table) != ini::Status::Ok) {
        table.protectedGroup = wasProtected;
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
    // The name becomes a file name and an index value: one that could not be either, or
    // that would not come back from the index unchanged, is refused like a missing one.
    if (name.empty() || !fitsGroupIndex(name)) {
        showMessage(u"Error!");
        return TransferResult::Failed;
    }
    if (groups.indexOf(name) >= 0) {
        showMessage(u"Double name!");
        return TransferResult::Failed;
    }
    // Nothing changes unless the whole import succeeds: a damaged file, a copy or an
    // index that cannot be written leave the groups, the open table and the folder as
    // they were.
    if (!isWellFormedGroupFile(source)) {
        showMessage(u"Error!");
        return TransferResult::Failed;
    }
    auto imported = std::make_unique<MacroTable>(table);
    readGroupFile(source, *imported, uiLanguage);
    const fs::path destination = macroFolder / source.filename();
    std::error_code ec;
    const bool existed = fs::exists(destination, ec);
    const bool sameFile = existed && fs::equivalent(source, destination, ec);
    if (!sameFile && !copyFile(source, destination, true)) {
        showMessage(u"Error!");
        return TransferResult::Failed;
    }
    groups.append(name);
    if (writeGroupIndex(groups, macroFolder) != ini::Status::Ok) {
        groups.remove(groups.count - 1);
        if (!existed) {
            deleteFile(destination);
        }
        showMessage(u"Error!");
        return TransferResult::Failed;
    }
    table = *imported;
    loadMacroNames(groups, macroFolder);
    groups.currentGroup = groups.count - 1;
    openGroup(groups, groups.currentGroup, true, table, macroFolder, uiLanguage);
    return TransferResult::Done;
}

}  // namespace gm

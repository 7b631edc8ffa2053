// gmousectl macro list / macro export / macro import: the macro groups of the interface
// language's macro folder, with the file from the command line in place of the dialog.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "cli/dry_run.h"
#include "cli/json_writer.h"
#include "cli/stderr_lines.h"
#include "config/config_file.h"
#include "config/ui_language.h"
#include "macro/group_list.h"
#include "macro/macro_file.h"
#include "macro/macro_groups.h"
#include "platform/file_messages.h"
#include "macro/macro_table.h"
#include "macro/macro_transfer.h"
#include "platform/file_chooser.h"
#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

namespace fs = std::filesystem;

// The macro store as the window brings it up: the language's folders, the group index,
// the first group opened, the names of every group's macros.
struct MacroStore {
    int uiLanguage = 0;
    MacroFolders folders;
    GroupList groups;
    std::unique_ptr<MacroTable> table = std::make_unique<MacroTable>();

    explicit MacroStore(const AppFolders& appFolders) {
        uiLanguage = ReadLanguage(configFileIn(appFolders.configFolder()));
        folders = macroFoldersFor(appFolders, uiLanguage);
        // Read only: the index is taken as listed and never rewritten here.
        loadGroupIndex(groups, folders.macroFolder, GroupIndexLoad::AsListed);
        if (groups.count > 0) {
            openGroup(groups, groups.currentGroup, true, *table, folders.macroFolder, uiLanguage);
        }
        loadMacroNames(groups, folders.macroFolder);
    }
};

// A group by its exact name, or else by its number (counted from 1, as macro list shows).
std::optional<int> findGroup(const GroupList& groups, const std::string& word) {
    const int byName = groups.indexOf(fromUtf8(word));
    if (byName >= 0) {
        return byName;
    }
    const auto number = parseNumber(word);
    if (number && *number >= 1 && *number <= groups.count) {
        return static_cast<int>(*number) - 1;
    }
    return std::nullopt;
}

int macroList(CommandContext& ctx) {
    if (!ctx.args.empty()) {
        return usageError("macro list", say("{} takes no arguments", "macro list"));
    }
    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    MacroStore store(ctx.options.folders);
    auto scratch = std::make_unique<MacroTable>();
    const bool json = ctx.has("--json");
    JsonWriter out;
    out.beginObject();
    out.value("language", store.uiLanguage == 1 ? "en" : "zh");
    out.beginArray("groups");
    std::string text;
    for (int g = 0; g < store.groups.count; ++g) {
        const auto place = static_cast<std::size_t>(g);
        // A group whose file is missing or damaged is reported with its reason.
        if (!openGroup(store.groups, g, true, *scratch, store.folders.macroFolder, store.uiLanguage)) {
            // (A damaged file has said why already.)
            const auto file = groupFilePath(store.folders.macroFolder, store.groups.names[place]);
            if (file && !fileExists(*file)) {
                showMessage(cannotReadMessage(*file, fileStateReason(ini::FileState::Missing),
                                              store.uiLanguage));
            }
            continue;
        }
        const std::string name = toUtf8(store.groups.names[place]);
        text += std::to_string(g + 1) + " " + name + (scratch->protectedGroup ? " [protected]" : "") + "\n";
        out.beginObject();
        out.value("number", g + 1);
        out.value("name", name);
        out.value("protected", scratch->protectedGroup);
        out.beginArray("macros");
        for (int m = 0; m < store.groups.macroCounts[place]; ++m) {
            const std::string macro = toUtf8(store.groups.macroNames[place][static_cast<std::size_t>(m)]);
            text += "  " + std::to_string(m + 1) + " " + macro + "\n";
            out.beginObject();
            out.value("number", m + 1);
            out.value("name", macro);
            out.endObject();
        }
        out.endArray();
        out.endObject();
    }
    out.endArray();
    out.endObject();
    if (sink.count() > 0) {
        return kExitFailure;  // a group that could not be read is not listed as empty
    }
    std::cout << (json ? out.text() : text);
    return kExitOk;
}

int macroExport(CommandContext& ctx) {
    const bool protectedExport = ctx.has("--protected");
    const std::vector<std::string>& words = ctx.args;
    if (words.size() != 2 || words[1].empty()) {
        return usageError("macro export", say("{} needs {}", "macro export", "GROUP FILE"));
    }
    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    MacroStore store(ctx.options.folders);
    if (store.groups.count > 0) {
        const auto group = findGroup(store.groups, words[0]);
        if (!group) {
            return usageError("macro export", say("there is no macro group {}", words[0]));
        }
        store.groups.currentGroup = *group;
        openGroup(store.groups, *group, true, *store.table, store.folders.macroFolder, store.uiLanguage);
    }
    ScriptedFileChooser chooser({fromUtf8(words[1])});
    const TransferResult result = exportGroup(store.groups, *store.table, store.folders.macroFolder,
                                              chooser, protectedExport, store.uiLanguage);
    return sink.count() > 0 || result != TransferResult::Done ? kExitFailure : kExitOk;
}

int macroImport(CommandContext& ctx) {
    if (ctx.args.size() != 1 || ctx.args[0].empty()) {
        return usageError("macro import", say("{} needs one FILE", "macro import"));
    }
    const std::string& file = ctx.args[0];
    {
        // Without a readable index there is nothing to add the group to: nothing is written.
        const AppFolders& folders = ctx.options.folders;
        const int uiLanguage = ReadLanguage(configFileIn(folders.configFolder()));
        const fs::path index = groupIndexPath(macroFoldersFor(folders, uiLanguage).macroFolder);
        if (const auto why = groupIndexProblem(index)) {
            std::cerr << "gmousectl: " << toUtf8(cannotReadMessage(index, *why, uiLanguage)) << "\n";
            return kExitFailure;
        }
    }
    // The open dialog offers existing files only.
    if (!fileExists(file) || isDirectory(file)) {
        StderrLines::noteFile(file);
        std::cerr << "gmousectl: " << say("{}: no such file", file) << "\n";
        return kExitFailure;
    }
    // A dry run imports into a copy of the macro folder and tells what came of it.
    const bool dryRun = ctx.has("--dry-run");
    std::unique_ptr<Sandbox> sandbox;
    if (dryRun && !(sandbox = Sandbox::createOrSay(ctx.options))) {
        return kExitFailure;
    }
    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    MacroStore store(dryRun ? sandbox->options().folders : ctx.options.folders);
    ScriptedFileChooser chooser({fromUtf8(file)});
    const TransferResult result = importGroup(store.groups, *store.table, store.folders.macroFolder,
                                              chooser, store.uiLanguage);
    if (result == TransferResult::Done) {
        const auto place = static_cast<std::size_t>(store.groups.currentGroup);
        if (dryRun) {
            std::cout << "would add group " << store.groups.currentGroup + 1 << " "
                      << toUtf8(store.groups.names[place]) << " with " << store.groups.macroCounts[place]
                      << " macros\n";
        } else {
            std::cout << store.groups.currentGroup + 1 << " " << toUtf8(store.groups.names[place]) << "\n";
        }
    }
    return sink.count() > 0 || result != TransferResult::Done ? kExitFailure : kExitOk;
}

const CommandRegistrar listCommand({"macro list", "",
                                    "list the macro groups and their macros, numbered from 1", macroList,
                                    {jsonOption()}});
const CommandRegistrar exportCommand({"macro export", "GROUP FILE",
                                      "export a macro group (by name or number) to FILE",
                                      macroExport,
                                      {{"--protected", "", "export the group protected (it cannot be edited after its import)"}},
                                      nullptr, {"group", "file"}});
const CommandRegistrar importCommand({"macro import", "FILE",
                                      "import FILE as a new macro group", macroImport,
                                      {dryRunOption("print the group that would be added, and change nothing")},
                                      nullptr, {"file"}});

}  // namespace

}  // namespace gm::cli

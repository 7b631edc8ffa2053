// gmousectl export / import / reset: the whole-file operations on the configuration
// file, with the file from the command line in place of the dialog.
#include <optional>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "cli/dry_run.h"
#include "cli/session_setup.h"
#include "cli/settings_changes.h"
#include <iostream>
#include <memory>
#include "config/config_file.h"
#include "config/config_record.h"
#include "platform/file_chooser.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

enum class Operation { Export, Import, Reset };

// The settings of a configuration file as get words them; none when it cannot be read.
SettingsSnapshot settingsOf(const CliOptions& options) {
    RecordingMessageSink quiet;
    ScopedMessageSink scope(quiet);
    const auto setup = SessionSetup::createWithoutMouse(options);
    const SettingsModel model(setup->session());
    return quiet.messages().empty() ? snapshotSettings(model) : SettingsSnapshot{};
}

int runOperation(CommandContext& ctx, Operation operation, const char* name) {
    const bool needsFile = operation != Operation::Reset;
    if (ctx.args.size() != (needsFile ? 1u : 0u)) {
        return usageError(name, needsFile ? say("{} needs one FILE", name) : say("{} takes no arguments", name));
    }
    if (needsFile && ctx.args[0].empty()) {
        return usageError(name, say("FILE must not be empty"));
    }
    // A dry run does it on a copy of the files, and tells what would change.
    const bool dryRun = ctx.has("--dry-run");
    std::unique_ptr<Sandbox> sandbox;
    if (dryRun && !(sandbox = Sandbox::createOrSay(ctx.options))) {
        return kExitFailure;
    }
    const CliOptions& options = dryRun ? sandbox->options() : ctx.options;
    const std::filesystem::path appFolder = options.folders.appFolder;
    const std::filesystem::path configFolder = options.folders.configFolder();

    // Every field of the record comes from the file the operation reads (the factory
    // file, or the imported one), so the current file need not be read first: a broken
    // one must not stop an import that replaces it.
    ConfigRecord record;

    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    ScriptedFileChooser chooser;
    if (needsFile) {
        chooser.addAnswer(fromUtf8(ctx.args[0]));
    }
    FileOperationResult result = FileOperationResult::Failed;
    switch (operation) {
    case Operation::Export:
        result = ExportConfiguration(appFolder, configFolder, chooser, {});
        break;
    case Operation::Import:
        result = ImportConfiguration(record, appFolder, configFolder, chooser, {});
        break;
    case Operation::Reset:
        result = ResetConfiguration(record, configFolder, {});
        break;
    }
    const int exitCode = sink.count() > 0 || result != FileOperationResult::Done ? kExitFailure : kExitOk;
    if (dryRun && exitCode == kExitOk) {
        for (const std::string& line : settingChanges(settingsOf(ctx.options), settingsOf(options))) {
            std::cout << line << "\n";
        }
    }
    return exitCode;
}

int exportCommand(CommandContext& ctx) {
    return runOperation(ctx, Operation::Export, "export");
}

int importCommand(CommandContext& ctx) {
    return runOperation(ctx, Operation::Import, "import");
}

int resetCommand(CommandContext& ctx) {
    return runOperation(ctx, Operation::Reset, "reset");
}

const CommandRegistrar exportRegistrar({"export", "FILE",
                                        "copy the configuration file to FILE", exportCommand, {}, nullptr,
                                        {"file"}});
const CommandRegistrar importRegistrar({"import", "FILE",
                                        "replace the configuration file by FILE and read it",
                                        importCommand,
                                        {dryRunOption("print the settings that would change, and change nothing")},
                                        nullptr, {"file"}});
const CommandRegistrar resetRegistrar({"reset", "",
                                       "restore the factory settings of the four profiles",
                                       resetCommand,
                                       {dryRunOption("print the settings that would change, and change nothing")}});

}  // namespace

}  // namespace gm::cli

// gmousectl export / import / reset: the whole-file operations on the configuration
// file, with the file from the command line in place of the dialog.
#include <optional>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "platform/file_chooser.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm::cli {

namespace {

enum class Operation { Export, Import, Reset };

int runOperation(CommandContext& ctx, Operation operation, const char* name) {
    const bool needsFile = operation != Operation::Reset;
    if (ctx.args.size() != (needsFile ? 1u : 0u)) {
        return usageError(name, needsFile ? std::string(name) + " needs one FILE"
                                          : std::string(name) + " takes no arguments");
    }
    if (needsFile && ctx.args[0].empty()) {
        return usageError(name, "FILE must not be empty");
    }
    const std::filesystem::path appFolder = ctx.options.folders.appFolder;
    const std::filesystem::path configFolder = ctx.options.folders.configFolder();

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
    return sink.count() > 0 || result != FileOperationResult::Done ? kExitFailure : kExitOk;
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
                                        "copy the configuration file to FILE", exportCommand});
const CommandRegistrar importRegistrar({"import", "FILE",
                                        "replace the configuration file by FILE and read it",
                                        importCommand});
const CommandRegistrar resetRegistrar({"reset", "",
                                       "restore the factory settings of the four profiles",
                                       resetCommand});

}  // namespace

}  // namespace gm::cli

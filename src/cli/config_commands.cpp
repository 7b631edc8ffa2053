// gmousectl export / import / reset: the whole-file operations on the configuration
// file, with the file from the command line in place of the dialog.
#include <optional>
#include <string>

#include "cli/command_registry.h"
#include "cli/counting_stderr_sink.h"
#include "config/config_file.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "config/profiles.h"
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

    ProductDefinition product;
    ConfigRecord record;
    ReadStartupConfiguration(product, record, configFolder);

    CountingStderrSink sink;
    ScopedMessageSink scope(sink);
    ScriptedFileChooser chooser;
    if (needsFile) {
        chooser.addAnswer(fromUtf8(ctx.args[0]));
    }
    switch (operation) {
    case Operation::Export:
        ExportConfiguration(appFolder, configFolder, chooser, {});
        break;
    case Operation::Import:
        ImportConfiguration(record, appFolder, configFolder, chooser, {});
        break;
    case Operation::Reset:
        ResetConfiguration(record, configFolder, {});
        break;
    }
    return sink.count() > 0 ? kExitFailure : kExitOk;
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

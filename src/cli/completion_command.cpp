// gmousectl completion bash|zsh|fish [FILE]: the shell's completion script. The scripts
// ask gmousectl __complete at every Tab, whose replies come from the command registry,
// the options of --help and the settings of set (completion.cpp). The build writes the
// three scripts and the install places them where the shells look.
#include <iostream>
#include <string>

#include "cli/command_registry.h"
#include "cli/completion.h"
#include "cli/stderr_lines.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

int completion(CommandContext& ctx) {
    if (ctx.args.empty() || ctx.args.size() > 2) {
        return usageError("completion", say("completion needs the shell: bash, zsh or fish"));
    }
    const std::string& shell = ctx.args[0];
    std::string script;
    if (shell == "bash") {
        script = bashCompletionScript();
    } else if (shell == "zsh") {
        script = zshCompletionScript();
    } else if (shell == "fish") {
        script = fishCompletionScript();
    } else {
        return usageError("completion", say("completion knows bash, zsh and fish, not {}", shell));
    }
    if (ctx.args.size() == 2) {
        if (!writeFileAtomically(ctx.args[1], script)) {
            StderrLines::noteFile(ctx.args[1]);
            std::cerr << "gmousectl: " << say("{}: cannot be written", ctx.args[1]) << "\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    std::cout << script;
    return kExitOk;
}

const CommandRegistrar completionCommand({"completion", "SHELL [FILE]",
                                          "print (or write to FILE) the completion script of bash, zsh or fish",
                                          completion, {}, nullptr, {"bash|zsh|fish", "file"}});

}  // namespace

}  // namespace gm::cli

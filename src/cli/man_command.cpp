// gmousectl __man gmousectl FILE | __man gmouse HELP-TEXT FILE: the build writes the
// manual pages with it (hidden from the help).
#include <iostream>

#include "cli/command_registry.h"
#include "cli/man_page.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// Exactly two arguments after gmousectl, or three after gmouse, are accepted. Any other count or
// first word is a usage error, and no file is written.
int manCommand(CommandContext& ctx) {
    std::string page;
    std::string target;
    if (ctx.args.size() == 2 && ctx.args[0] == "gmousectl") {
        page = gmousectlManPage();
        target = ctx.args[1];
    } else if (ctx.args.size() == 3 && ctx.args[0] == "gmouse") {
        std::string help;
        // The help text is read from a file. If it cannot be read, the command stops before a page
        // is built and the target is not touched.
        if (!readFileBytes(ctx.args[1], help)) {
            std::cerr << "gmousectl: " << say("{}: cannot be read", ctx.args[1]) << "\n";
            return kExitFailure;
        }
        page = windowManPage(help);
        target = ctx.args[2];
    } else {
        return usageError("__man", say("{} needs {}", "__man", "gmousectl FILE | gmouse HELP-TEXT FILE"));
    }
    // Both page kinds end here. A failed write returns kExitFailure with a message that names the
    // target path.
    if (!writeFileAtomically(target, page)) {
        std::cerr << "gmousectl: " << say("{}: cannot be written", target) << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

const CommandRegistrar manRegistrar({"__man", "PROGRAM [HELP-TEXT] FILE", "write a manual page", manCommand,
                                     {}, nullptr, {}, true});

}  // namespace

}  // namespace gm::cli

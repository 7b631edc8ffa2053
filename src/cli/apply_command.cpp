// gmousectl apply: the whole configuration download, as the window's apply button runs it.
#include <iostream>

#include "cli/command_registry.h"
#include "cli/dry_run.h"
#include "cli/session_setup.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

int apply(CommandContext& ctx) {
    // apply accepts options only; any positional argument is a usage error.
    if (!ctx.args.empty()) {
        return usageError("apply", say("{} takes no arguments", "apply"));
    }
    // A dry run works in a sandbox and returns here, so it never reaches the session download
    // below.
    if (ctx.has("--dry-run")) {
        const auto sandbox = Sandbox::createOrSay(ctx.options);
        if (!sandbox) {
            return kExitFailure;
        }
        DownloadSummary summary;
        const int exitCode = dryRunDownload(ctx.options, *sandbox, summary);
        // The summary is printed only when the dry run returned kExitOk; otherwise just its exit
        // code is passed on.
        if (exitCode == kExitOk) printDownloadSummary(summary, std::cout);
        return exitCode;
    }
    // create() may set exitCode; when no setup comes back, that value is what the command returns.
    int exitCode = kExitOk;
    // The settings read are the ones stored at the end: no other writer in between.
    auto setup = SessionSetup::create(ctx.options, exitCode, true);
    if (!setup) {
        return exitCode;
    }
    const DownloadResult result = setup->session().DownloadConfiguration();
    // Only the two losses of the mouse get a line here; NotRead and NotSaved have already shown
    // their own message.
    if (result == DownloadResult::DeviceLost) {
        std::cerr << "gmousectl: "
                  << say("the mouse went away during the download; it holds part of the settings, and the "
                         "configuration file was not saved")
                  << "\n";
    } else if (result == DownloadResult::DeviceGone) {
        std::cerr << "gmousectl: " << say("the mouse went away before the download; nothing was written to it or saved")
                  << "\n";
    }
    // Every result but Done, Stopped included, becomes kExitFailure, and finish() receives that
    // code.
    return setup->finish(result == DownloadResult::Done ? kExitOk : kExitFailure);
}

// Registered with no argument syntax and the --dry-run option as its only option.
const CommandRegistrar applyCommand({"apply", "",
                                     "write the whole configuration and the macros into the mouse",
                                     apply,
                                     {dryRunOption("print how many blocks and reports the download would send "
                                                   "and the macro memory it would use, and send nothing")}});

}  // namespace

}  // namespace gm::cli

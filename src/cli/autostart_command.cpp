// gmousectl autostart [on|off]: the user's opt-in to start the window hidden at login.
#include <iostream>
#include <string>

#include "app/autostart.h"
#include "cli/command_registry.h"
#include "cli/json_writer.h"
#include "cli/stderr_lines.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace gm::cli {

namespace {

// "on (PATH)", or with --json {"enabled": BOOL, "entry": PATH}.
void printState(const CommandContext& ctx, bool on, const std::filesystem::path& entry) {
    // The plain form prints on or off followed by the entry path in parentheses, such as "on
    // (entry)".
    if (ctx.has("--json")) {
        JsonWriter out;
        out.beginObject();
        out.value("enabled", on);
        out.value("entry", entry.string());
        out.endObject();
        std::cout << out.text();
    } else {
        std::cout << (on ? "on" : "off") << " (" << entry.string() << ")\n";
    }
}

int autostart(CommandContext& ctx) {
    // Accepts no argument or exactly one of on and off; "autostart yes" or "autostart on off" is a
    // usage error.
    if (ctx.args.size() > 1 ||
        (ctx.args.size() == 1 && ctx.args[0] != "on" && ctx.args[0] != "off")) {
        return usageError("autostart", say("autostart takes on, off or nothing"));
    }
    // The entry path is needed both by the query and by the change, since each prints it.
    const std::filesystem::path entry = autostartFilePath();
    // With no argument the state is only read from the entry and shown; nothing is changed.
    if (ctx.args.empty()) {
        printState(ctx, autostartEnabled(entry), entry);
        return kExitOk;
    }
    const bool on = ctx.args[0] == "on";
    const std::filesystem::path program = windowProgramPath();
    // Enabling checks that the window program exists before anything is written; turning off skips
    // this check.
    if (on && !fileExists(program)) {
        StderrLines::noteFile(program);
        std::cerr << "gmousectl: " << say("{}: the window program is not there", program) << "\n";
        return kExitFailure;
    }
    std::string error;
    // setAutostart fills error on failure, and that text is printed as it stands.
    if (!setAutostart(entry, on, program, error)) {
        std::cerr << "gmousectl: " << error << "\n";
        return kExitFailure;
    }
    // On success the requested state is printed, not read back from the entry.
    printState(ctx, on, entry);
    return kExitOk;
}

// Registered with the [on|off] syntax and the --json option.
const CommandRegistrar autostartCommand({"autostart", "[on|off]",
                                         "start the window hidden at login, or not; no argument: show which",
                                         autostart, {jsonOption()}, nullptr, {"on|off"}});

}  // namespace

}  // namespace gm::cli

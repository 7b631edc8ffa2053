#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace gm {

// The options of the window program. The device options are gmousectl's; arguments the
// program does not know are left alone (the command line's "HIDE" switch is one).
struct GuiOptions {
    cli::CliOptions device;
    bool messagesToStderr = false;                // --messages=stderr
    bool tray = false;                            // --tray: hidden in the tray, waits for the mouse
    std::optional<std::filesystem::path> screenshot;  // --screenshot FILE
    std::string instanceName;                     // --instance NAME (tests); empty: default
    // --probe-popups K2,K8,lighting (tests, figures): opens each popup as a click would,
    // prints where the window system put it relative to the window, and exits.
    std::vector<std::string> probePopups;
    std::u16string commandLine;                   // the whole command line
    bool help = false;
    bool version = false;
};

// Parses argv. False, with the reason in error, for a known option with a bad value.
bool parseGuiOptions(int argc, const char* const* argv, GuiOptions& options, std::string& error);
std::string guiHelpText();

}  // namespace gm

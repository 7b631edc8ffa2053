#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_folders.h"

namespace gm::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // stopped by a failure that the program reports
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoMouse = 3;
inline constexpr int kExitNoAccess = 4;  // the mouse is there but its node may not be opened

// The options that come before the command.
struct CliOptions {
    std::filesystem::path appDir;  // --app-dir: the application folder; empty when not given
    AppFolders folders;            // resolved from appDir (prepareFolders) before a command runs
    bool emulate = false;
    std::optional<std::uint8_t> emuStatus6;
    std::optional<std::uint8_t> emuStatus7;
    std::optional<int> emuFeatureLength;
    std::optional<std::filesystem::path> emuMemoryIn;
    std::optional<std::filesystem::path> emuMemoryOut;
    std::optional<std::size_t> emuUnplugAfter;  // reports before the emulated mouse is pulled
    std::optional<int> emuPlugInAfterMs;        // the window's emulated mouse comes this late
    std::optional<std::filesystem::path> trace;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    bool keepDesktop = false;
};

// The --help lines of the options that gmousectl and the window share.
inline constexpr const char* kSharedOptionsHelp =
    "  --app-dir DIR              the application folder (skins/ inside it, written\n"
    "                             to); default: skins/ beside this executable, or the\n"
    "                             installed skins with ~/.local/share/gmouse\n"
    "  --emulate                  talk to the emulated mouse\n"
    "  --emu-status6 N            emulated status byte 6\n"
    "  --emu-status7 N            emulated status byte 7\n"
    "  --emu-feature-length N     emulated feature report length (8..256)\n"
    "  --emu-memory-in FILE       preload the emulated memory (65536 bytes)\n"
    "  --emu-memory-out FILE      write the emulated memory at the end\n"
    "  --emu-unplug-after K       pull the emulated mouse out after K feature reports\n"
    "  --trace FILE               append one line per feature report to FILE\n"
    "  --device VID:PID           look for a mouse with these identifiers (hex)\n"
    "  --keep-desktop             leave the desktop pointer speed and wheel lines alone\n";

// Resolves options.folders from --app-dir (or the executable's place) and makes the
// user's copy of the writable files on the first start. False, with the reason, when that
// copy cannot be made.
bool prepareFolders(CliOptions& options, std::string& error);

// Decimal or 0x-prefixed hexadecimal, the whole text; nothing when it is not a number.
std::optional<long long> parseNumber(const std::string& text);

}  // namespace gm::cli

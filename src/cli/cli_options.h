#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gm::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // stopped by a failure that the program reports
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoMouse = 3;

// The options that come before the command.
struct CliOptions {
    std::filesystem::path appDir;  // the application folder; skins/ is inside it
    bool emulate = false;
    std::optional<std::uint8_t> emuStatus6;
    std::optional<std::uint8_t> emuStatus7;
    std::optional<int> emuFeatureLength;
    std::optional<std::filesystem::path> emuMemoryIn;
    std::optional<std::filesystem::path> emuMemoryOut;
    std::optional<std::size_t> emuUnplugAfter;  // reports before the emulated mouse is pulled
    std::optional<std::filesystem::path> trace;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    bool keepDesktop = false;
};

// The --help lines of the options that gmousectl and the window share.
inline constexpr const char* kSharedOptionsHelp =
    "  --app-dir DIR              the application folder (skins/ inside it);\n"
    "                             default: the folder of this executable\n"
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

// Decimal or 0x-prefixed hexadecimal, the whole text; nothing when it is not a number.
std::optional<long long> parseNumber(const std::string& text);

}  // namespace gm::cli

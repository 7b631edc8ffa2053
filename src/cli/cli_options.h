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
    std::optional<std::filesystem::path> trace;
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    bool keepDesktop = false;
};

// Decimal or 0x-prefixed hexadecimal, the whole text; nothing when it is not a number.
std::optional<long long> parseNumber(const std::string& text);

}  // namespace gm::cli

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/download_macro_source.h"
#include "device/download_tables.h"
#include "device/macro_directory.h"

namespace gm {

inline constexpr std::uint16_t kLargeMacroMemoryEnd = 0xFF8;
inline constexpr std::uint16_t kSmallMacroMemoryEnd = 0x7F8;
inline constexpr std::u16string_view kMacroMemoryFullMessage = u"宏存储过多，请减少宏定义按键个数！";

// The end of macro memory a status report announces (bit 1 of byte 6: the larger one).
std::uint16_t macroMemoryEndOf(std::uint8_t statusByte6);

// Whether a device button's function plays a macro or a consumer key from the directory.
bool takesPartInMacroLayout(std::uint8_t deviceButtonCode);

// One eight-byte block of macro data at a mouse address.
struct MacroDataBlock {
    std::uint16_t address = 0;
    std::array<std::uint8_t, 8> bytes{};
};

struct MacroLayoutInputs {
    const DownloadTables* tables = nullptr;
    std::int32_t currentProfile = 0;
    std::uint8_t pollingInterval = 0;
    int delayUnitMs = 1;
    std::uint16_t macroMemoryEnd = kLargeMacroMemoryEnd;
};

// The macro half of a download, built whole in memory: the directory (pass 1) and the
// macro images as blocks (pass 2), with the texts to show. When stopped, the blocks are
// those before the stop and nothing of the layout is to be sent.
struct MacroLayout {
    MacroDirectory directory;
    std::vector<MacroDataBlock> blocks;
    std::vector<std::u16string> messages;
    bool stopped = false;
    // The macro on device button 1 of the current profile, for the recoil adjustment.
    std::optional<std::size_t> adjustableMacroSize;
    std::optional<std::uint32_t> adjustableMacroAddress;
    // The code whose macro lies there (0 when device button 1 of the current profile has
    // no macro in this layout).
    std::int32_t adjustableMacroCode = 0;

    static MacroLayout build(const MacroLayoutInputs& inputs, DownloadMacroSource& macros);
};

}  // namespace gm

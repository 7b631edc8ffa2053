#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "macro/macro.h"

namespace gm {

inline constexpr std::uint16_t kMacroDirectoryAddress = 0xA0;
inline constexpr int kDirectoryDeviceButtons = 14;
inline constexpr int kDirectoryEntries = 4 * kDirectoryDeviceButtons;  // 56
inline constexpr std::size_t kDirectoryEntrySize = 10;
inline constexpr std::size_t kMacroDirectorySize = kDirectoryEntries * kDirectoryEntrySize;  // 560
inline constexpr std::uint16_t kMacroMemoryStart = 0x400;

// HID consumer-page usages of the button codes 23 .. 33.
inline constexpr std::array<std::uint16_t, 11> ConsumerUsageTable = {
    0x223, 0x183, 0x18A, 0xE9, 0xEA, 0xB6, 0xB5, 0xE2, 0xCD, 0x192, 0xB7};
// The usage of a button code, 0 outside 23 .. 33.
std::uint16_t consumerUsageOf(std::int32_t buttonCode);

// One 10-byte directory entry: how the mouse plays the macro of one device button.
struct MacroDirectoryEntry {
    std::array<std::uint8_t, kDirectoryEntrySize> bytes{};

    // An entry for device button (1-based) with a function code, the macro's address in
    // macro memory and its entry count. playMode and the option bytes come from the
    // macro when there is one (macro == nullptr: count 0, no option bytes); the
    // playing flags are only given to device buttons 1 .. 12.
    static MacroDirectoryEntry make(std::uint8_t pollingInterval, int deviceButton,
                                    std::int32_t buttonCode, std::uint32_t address,
                                    int entryCount, const Macro* macro);
};
static_assert(sizeof(MacroDirectoryEntry) == kDirectoryEntrySize);

// The 56 entries, profile x 14 + device button - 1, as the mouse stores them at 0xA0.
struct MacroDirectory {
    std::array<std::uint8_t, kMacroDirectorySize> bytes{};

    static constexpr int entryIndex(int profile, int deviceButton) {
        return profile * kDirectoryDeviceButtons + deviceButton - 1;
    }
    void setEntry(int profile, int deviceButton, const MacroDirectoryEntry& entry);
    MacroDirectoryEntry entry(int profile, int deviceButton) const;
};
static_assert(sizeof(MacroDirectory) == kMacroDirectorySize);

}  // namespace gm

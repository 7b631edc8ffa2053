/*
 * Builds the 10-byte entries that tell the mouse how to play each device button's macro, and
 * stores them in a 560-byte table indexed by profile and button.
 */
#include "device/macro_directory.h"

#include <algorithm>

namespace gm {

// Code 25 maps to ConsumerUsageTable[2].
std::uint16_t consumerUsageOf(std::int32_t buttonCode) {
    if (buttonCode < 23 || buttonCode > 33) {
        return 0;
    }
    return ConsumerUsageTable[static_cast<std::size_t>(buttonCode - 23)];
}

MacroDirectoryEntry MacroDirectoryEntry::make(std::uint8_t pollingInterval, int deviceButton,
                                              std::int32_t buttonCode, std::uint32_t address,
                                              int entryCount, const Macro* macro) {
    MacroDirectoryEntry e;
    auto& b = e.bytes;
    // Play flags apply only with a macro and buttons 1..12; otherwise mode 0 and no flags are
    // used.
    const std::uint8_t playMode =
        macro != nullptr && deviceButton >= 1 && deviceButton <= 12 ? macro->playMode : 0;
    const int mode = playMode & 3;
    const auto count = static_cast<std::uint32_t>(std::max(entryCount, 0));
    const std::uint16_t usage = consumerUsageOf(buttonCode);

    b[0] = pollingInterval;
    // The count spans 13 bits: 200 gives 0x48 in byte 1 and 1 in byte 7. A negative count becomes
    // 0.
    b[1] = static_cast<std::uint8_t>((count & 0x7F) | (mode == 2 ? 0x80 : 0));
    b[2] = 0xFF;
    b[3] = static_cast<std::uint8_t>(usage & 0xFF);
    b[4] = static_cast<std::uint8_t>(usage >> 8);
    // Address bits 0-13 go to byte 5 and the low six bits of byte 6, so 0x1234 gives 0x34 and
    // 0x12.
    b[5] = static_cast<std::uint8_t>(address & 0xFF);
    b[6] = static_cast<std::uint8_t>(((address >> 8) & 0x3F) |
                                     ((mode == 0 || mode == 3) && (playMode & 4) ? 0x40 : 0) |
                                     (mode == 1 ? 0x80 : 0));
    b[7] = static_cast<std::uint8_t>(((count >> 7) & 0x3F) |
                                     ((mode == 1 || mode == 2) && (playMode & 8) ? 0x40 : 0));
    b[8] = macro != nullptr ? static_cast<std::uint8_t>(macro->optionA * 128 + macro->optionB) : 0;
    b[9] = 0;
    return e;
}

void MacroDirectory::setEntry(int profile, int deviceButton, const MacroDirectoryEntry& entry) {
    const int index = entryIndex(profile, deviceButton);
    // An index outside 0..55, such as button 0 of profile 0, is ignored. Profile 1, button 3 lands
    // at index 16, byte 160.
    if (index < 0 || index >= kDirectoryEntries) {
        return;
    }
    std::copy(entry.bytes.begin(), entry.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(index) * kDirectoryEntrySize);
}

MacroDirectoryEntry MacroDirectory::entry(int profile, int deviceButton) const {
    MacroDirectoryEntry e;
    const int index = entryIndex(profile, deviceButton);
    // An out-of-range index yields an all-zero entry.
    if (index < 0 || index >= kDirectoryEntries) {
        return e;
    }
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(index) * kDirectoryEntrySize;
    std::copy(begin, begin + kDirectoryEntrySize, e.bytes.begin());
    return e;
}

}  // namespace gm

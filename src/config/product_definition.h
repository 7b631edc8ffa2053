#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gm {

// The assignable button slots a product can have; slot tables are this long.
inline constexpr int kSlotCount = 9;

// What the connected product is: its names, how many buttons can be assigned and which
// device button each slot stands for. Read once at start-up, never written.
struct ProductDefinition {
    std::u16string productNameCn;  // at most 49 units
    std::u16string productNameEn;  // at most 49 units
    std::int32_t keyCount = 0;     // as read; slotCount() is what the tables allow
    std::array<std::uint8_t, kSlotCount> keyMap{};        // slot -> device button, 1-based
    std::array<std::uint8_t, kSlotCount> keyInitValue{};  // held, unused
    // Inverse of keyMap: entry (button - 1) holds the slot of that button. Zero-filled;
    // device buttons no slot maps to keep 0.
    std::array<std::uint8_t, kSlotCount> slotOfDeviceButton{};

    // keyCount limited to the slot tables: above 9 gives 9, negative gives 0.
    int slotCount() const;
    // Rebuilds slotOfDeviceButton from keyMap; map values of 0 or above 9 are skipped.
    void buildSlotOfDeviceButton();
    // The slot that device button (1-based) stands for, or -1 when no slot maps to it.
    int slotOf(int deviceButton) const;
    // keyMap[slot] - 1 when the slot exists and its button fits a table of tableSize
    // device buttons; -1 otherwise, so that callers never place a slot outside a table.
    int deviceButtonIndex(int slot, int tableSize) const;
};

}  // namespace gm

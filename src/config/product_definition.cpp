/*
 * Gives lookups both ways between assignable slots and 1-based device buttons: slotCount bounds
 * every walk of keyMap, buildSlotOfDeviceButton fills the inverse once, and slotOf checks each
 * inverse entry against keyMap before returning it.
 */
#include "config/product_definition.h"

#include <algorithm>

namespace gm {

int ProductDefinition::slotCount() const {
    return std::clamp<std::int32_t>(keyCount, 0, kSlotCount);
}

void ProductDefinition::buildSlotOfDeviceButton() {
    slotOfDeviceButton.fill(0);
    const int slots = slotCount();
    for (int slot = 0; slot < slots; ++slot) {
        const int button = keyMap[static_cast<std::size_t>(slot)];
        // If two slots name one button, the later slot wins.
        if (button >= 1 && button <= kSlotCount) {
            slotOfDeviceButton[static_cast<std::size_t>(button - 1)] = static_cast<std::uint8_t>(slot);
        }
    }
}

int ProductDefinition::slotOf(int deviceButton) const {
    if (deviceButton < 1 || deviceButton > kSlotCount) {
        return -1;
    }
    const int slot = slotOfDeviceButton[static_cast<std::size_t>(deviceButton - 1)];
    // A zero entry means slot 0 or no slot at all; the round trip tells them apart: with keyMap[0]
    // = 3, button 5 finds 0, keyMap[0] is not 5, so -1.
    if (slot < slotCount() && keyMap[static_cast<std::size_t>(slot)] == deviceButton) {
        return slot;
    }
    return -1;
}

int ProductDefinition::deviceButtonIndex(int slot, int tableSize) const {
    if (slot < 0 || slot >= slotCount()) {
        return -1;
    }
    const int button = keyMap[static_cast<std::size_t>(slot)];
    if (button < 1 || button > tableSize) {
        return -1;
    }
    return button - 1;
}

}  // namespace gm

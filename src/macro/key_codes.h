#pragma once

#include <cstdint>

// Keys are HID keyboard usages (plus the mouse-button codes 0xF1-0xF3) inside macro
// records and on the mouse, Windows virtual-key codes in macro files and key captures.
namespace gm {

// The same in both interface languages. Bytes the table does not name pass unchanged.
std::uint8_t hidToVirtualKey(std::uint8_t usage);
// In the Chinese interface (every uiLanguage but 1, English) 0xDF also maps to keypad *
// (0x55). Bytes the table does not
// name pass unchanged.
std::uint8_t virtualKeyToHid(std::uint8_t virtualKey, int uiLanguage);

}  // namespace gm

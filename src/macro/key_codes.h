#pragma once

#include <cstdint>

// Keys are HID keyboard usages (plus the mouse-button codes 0xF1-0xF3) inside macro
// records and on the mouse, Windows virtual-key codes in macro files and key captures.
namespace gm {

// The same in both interface languages. Bytes the table does not name pass unchanged.
std::uint8_t hidToVirtualKey(std::uint8_t usage);
// uiLanguage 0 (Chinese) also maps 0xDF to keypad * (0x55). Bytes the table does not
// name pass unchanged.
std::uint8_t virtualKeyToHid(std::uint8_t virtualKey, int uiLanguage);

}  // namespace gm

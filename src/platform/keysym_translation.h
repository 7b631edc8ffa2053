#pragma once

#include <cstdint>

// X keysyms (and, where a keysym says nothing about the key, X keycodes) to virtual-key
// codes. Left and right Shift, Ctrl, Alt and the logo keys stay distinct.
namespace gm {

// The virtual key of a key event: the keysym decides for every key that names itself
// (letters, digits, function, navigation, keypad, modifier and media keys); a key whose
// keysym is a shifted or foreign symbol is taken by its place on the keyboard (X keycode,
// evdev code + 8; 0 when unknown); the US symbols are the last resort. 0 = no such key.
std::uint8_t virtualKeyFromKeysym(std::uint32_t keysym, std::uint32_t keycode = 0);

// The virtual key of the key at an X keycode on a PC keyboard, or 0.
std::uint8_t virtualKeyFromKeycode(std::uint32_t keycode);

}  // namespace gm

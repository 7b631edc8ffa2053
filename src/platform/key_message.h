#pragma once

#include <cstdint>

namespace gm {

// The four key messages of a keyboard capture, numbered as the program's key tables
// expect them.
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;

// Virtual-key codes the capture and its users treat specially.
inline constexpr std::uint8_t kVkReturn = 13;
inline constexpr std::uint8_t kVkEscape = 27;
inline constexpr std::uint8_t kVkF10 = 121;
inline constexpr std::uint8_t kVkLeftAlt = 164;
inline constexpr std::uint8_t kVkRightAlt = 165;

// One captured key: its message and its virtual-key code (never 0).
struct KeyMessage {
    std::uint32_t message = WM_KEYDOWN;
    std::uint8_t virtualKey = 0;

    bool isPress() const { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
    friend bool operator==(const KeyMessage&, const KeyMessage&) = default;
};

}  // namespace gm

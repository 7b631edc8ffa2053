#pragma once

#include <cstdint>

namespace gm {

// Event kinds. 0x04-0xE7 are keyboard keys as HID usages.
inline constexpr std::uint8_t kKindPause = 0x00;
inline constexpr std::uint8_t kKindFirstKey = 0x04;
inline constexpr std::uint8_t kKindLastKey = 0xE7;
inline constexpr std::uint8_t kKindLeftButton = 0xF1;
inline constexpr std::uint8_t kKindMiddleButton = 0xF2;
inline constexpr std::uint8_t kKindRightButton = 0xF3;
inline constexpr std::uint8_t kKindMove = 0xF6;
inline constexpr std::uint8_t kKindF7 = 0xF7;
inline constexpr std::uint8_t kKindCpi = 0xF8;
inline constexpr std::uint8_t kKindLed = 0xF9;
inline constexpr std::uint8_t kKindFA = 0xFA;
inline constexpr std::uint8_t kKindFB = 0xFB;

// Actions.
inline constexpr std::uint8_t kActionPress = 1;
inline constexpr std::uint8_t kActionRelease = 2;
inline constexpr std::uint8_t kActionMoveXNegYNeg = 3;
inline constexpr std::uint8_t kActionMoveXNegYPos = 4;
inline constexpr std::uint8_t kActionMoveXPosYNeg = 5;
inline constexpr std::uint8_t kActionMoveXPosYPos = 6;
inline constexpr std::uint8_t kActionSetCpi = 9;
inline constexpr std::uint8_t kActionRestoreCpi = 10;
inline constexpr std::uint8_t kActionLed0 = 13;
inline constexpr std::uint8_t kActionLed1 = 14;
inline constexpr std::uint8_t kActionLed2 = 15;

// Event i of a macro: the slot's kind, action, two values and the pause after it (ms).
struct MacroEvent {
    std::uint8_t kind = kKindPause;
    std::uint8_t action = 0;
    std::uint16_t value1 = 0;
    std::uint16_t value2 = 0;
    std::uint16_t delayAfter = 0;

    bool operator==(const MacroEvent&) const = default;
};

}  // namespace gm

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gm {

inline constexpr std::size_t kLedBlockSize = 68;
inline constexpr std::uint8_t kMaxLedSteps = 16;  // 4 header bytes + 16 steps of 4 bytes

// The step list of one LED event (and the block of one 0xFB event).
// Byte 0: number of steps; bytes 1-3: 0; from byte 4 one step per 4 bytes:
// mode code, colour number, time in units of 122 ms, spare byte.
struct LedStepBlock {
    std::array<std::uint8_t, kLedBlockSize> bytes{};

    std::uint8_t stepCount() const { return bytes[0]; }

    // One step: mode 1, colour 0, time 10.
    static LedStepBlock forNewLedEvent();
    // One (empty) step.
    static LedStepBlock forNewAuxEvent();

    bool operator==(const LedStepBlock&) const = default;
};
static_assert(sizeof(LedStepBlock) == kLedBlockSize);

}  // namespace gm

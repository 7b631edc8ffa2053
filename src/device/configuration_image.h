#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/config_record.h"
#include "device/download_tables.h"

namespace gm {

inline constexpr std::size_t kConfigurationImageSize = 0x80;
inline constexpr std::uint16_t kProfileByteAddress = 0x01;
inline constexpr std::uint16_t kMouseStateAddress = 0x76;
// The eight-byte blocks written after the profile byte, in this order.
inline constexpr std::array<std::uint16_t, 13> kConfigurationBlocks = {
    0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x40, 0x48, 0x50, 0x58, 0x60, 0x68};

// The type bits of the lighting byte that carry over from one download to the next for
// the whole run.
struct LightingState {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    bool previousTypeWasMute = false;  // the previous download had ledType 4
};

// The lighting mode byte (0x1C) of a download, and the state it leaves for the next.
std::uint8_t lightingModeByte(std::uint8_t ledType, std::uint8_t ledCycleTime,
                              const LightingState& previous, LightingState& next);

// Device-button slot byte: function code in bits 0-4, reaction enable in bit 5, reaction
// type in bits 6-7, from the stored values as they are (modulo 256).
std::uint8_t slotByte(std::uint8_t deviceButtonCode, std::int32_t reactEnable,
                      std::int32_t reactType);

// What the pointer speed step is on the platform's 1..20 scale; the wheel lines.
int desktopMouseSpeed(std::uint8_t pointerSpeed);
int desktopWheelLines(std::uint8_t wheelSpeed);

// The settings at mouse addresses 0x00 .. 0x7F. Byte 0x76 is the mouse's own: the
// download reads it and sends it back with the current profile in bits 0-1.
struct ConfigurationImage {
    std::array<std::uint8_t, kConfigurationImageSize> bytes{};

    static ConfigurationImage build(const ConfigRecord& record, const DownloadTables& tables,
                                    std::int32_t currentProfile, std::uint8_t startupStatusNibble,
                                    const LightingState& previousLighting,
                                    LightingState& nextLighting);

    // Byte 0x76 from the mouse's value: bits 2-7 kept, bits 0-1 the current profile.
    void setMouseState(std::uint8_t fromMouse, std::int32_t currentProfile);
};
static_assert(sizeof(ConfigurationImage) == kConfigurationImageSize);

}  // namespace gm

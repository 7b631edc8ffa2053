/*
 * Packs a ConfigRecord and the per-profile download tables into the 128-byte image of mouse
 * addresses 0x00..0x7F; bytes build never sets stay zero, and setMouseState fills 0x76 afterwards
 * from the mouse's own value. The lighting byte carries a LightingState from each build to the
 * next, so the caller feeds back the state the previous build left.
 */
#include "device/configuration_image.h"

namespace gm {

std::uint8_t lightingModeByte(std::uint8_t ledType, std::uint8_t ledCycleTime,
                              const LightingState& previous, LightingState& next) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t t = ledCycleTime;
    // Button response forces a = b = 1; e.g. cycle time 2 gives (1 x 2 + 1) x 8 + 2 = 26.
    if (ledType == 3) {
        a = 1;
        b = 1;
    } else if (ledType == 4) {
        a = previous.a;
        t = 7;
    } else if (ledType <= 11) {
        a = ledType;
    } else {
        a = previous.a;
        b = previous.b;
        t = previous.previousTypeWasMute ? 7 : ledCycleTime;
    }
    next.a = static_cast<std::uint8_t>(a);
    next.b = static_cast<std::uint8_t>(b);
    next.previousTypeWasMute = ledType == 4;
    return static_cast<std::uint8_t>((a * 2 + b) * 8 + (t & 7));
}

std::uint8_t slotByte(std::uint8_t deviceButtonCode, std::int32_t reactEnable,
                      std::int32_t reactType) {
    // E.g. code 5, enable 1, type 2: reaction 5, byte 5 + 160 = 165.
    const std::uint32_t reaction =
        static_cast<std::uint32_t>(reactEnable) + 2u * static_cast<std::uint32_t>(reactType);
    return static_cast<std::uint8_t>((deviceButtonCode + reaction * 32u) & 0xFF);
}

int desktopMouseSpeed(std::uint8_t pointerSpeed) {
    if (pointerSpeed == 0) {
        return 1;
    }
    // E.g. step 5 gives 10; steps above 8 give 18.
    return pointerSpeed <= 8 ? 2 * pointerSpeed : 18;
}

int desktopWheelLines(std::uint8_t wheelSpeed) {
    return (wheelSpeed + 1) % 256;
}

ConfigurationImage ConfigurationImage::build(const ConfigRecord& r, const DownloadTables& t,
                                             std::int32_t currentProfile,
                                             std::uint8_t startupStatusNibble,
                                             const LightingState& previousLighting,
                                             LightingState& nextLighting) {
    ConfigurationImage image;
    auto& m = image.bytes;
    const auto slot = [&](std::size_t p, std::size_t button) {
        const std::size_t b = button - 1;
        return slotByte(t.deviceButtonCode[p][b], t.reactEnable[p][b], t.reactType[p][b]);
    };
    std::array<std::uint8_t, kDpiLevelCount> d{};
    for (std::size_t k = 0; k < d.size(); ++k) {
        d[k] = dpiDeviceCode(r.dpiStep[k]);
    }

    // Profile in bits 5-6 plus 3: profile 2 gives 67 (0x43).
    m[0x01] = static_cast<std::uint8_t>((currentProfile & 3) * 32 + 3);
    for (std::size_t n = 1; n <= 9; ++n) {
        m[0x07 + n] = slot(0, n);
    }
    // Bit 4 of each level's device code goes to bit k of 0x13, the low nibbles to 0x15..0x17, two
    // levels a byte with the even level high: codes 12 and 17 give bit 1 of 0x13 and 0xC1.
    std::uint8_t highBits = 0;
    for (std::size_t k = 0; k < d.size(); ++k) {
        highBits = static_cast<std::uint8_t>(highBits | (((d[k] >> 4) & 1) << k));
    }
    m[0x13] = highBits;
    m[0x14] = static_cast<std::uint8_t>(r.wheelStatus & 0xFF);
    for (std::size_t k = 0; k < 3; ++k) {
        m[0x15 + k] = static_cast<std::uint8_t>((d[2 * k] & 0x0F) * 16 + (d[2 * k + 1] & 0x0F));
    }
    m[0x18] = static_cast<std::uint8_t>(0x38 + (r.dpiLevel & 7));
    std::uint8_t enabled = 0;
    // Only the first four levels have enable bits.
    for (std::size_t k = 0; k < 4; ++k) {
        enabled = static_cast<std::uint8_t>(enabled | ((r.dpiEnabled[k] != 0 ? 1 : 0) << k));
    }
    m[0x19] = enabled;
    // Fire time divided by 8, low byte first: the default 50 sends 6, then 0.
    const auto fire = static_cast<std::uint16_t>(r.fireTime / 8);
    m[0x1A] = static_cast<std::uint8_t>(fire & 0xFF);
    m[0x1B] = static_cast<std::uint8_t>(fire >> 8);
    m[0x1C] = lightingModeByte(r.ledType, r.ledCycleTime, previousLighting, nextLighting);
    // Enabled flags of 1 for cycle colours 0..3 set bits 0, 2, 4 and 6; a user-colour enable of 1
    // sets bit 7.
    const std::uint32_t cycle = static_cast<std::uint32_t>(r.cycleColorEnabled[0]) +
                                4u * static_cast<std::uint32_t>(r.cycleColorEnabled[1]) +
                                16u * static_cast<std::uint32_t>(r.cycleColorEnabled[2]) +
                                64u * static_cast<std::uint32_t>(r.cycleColorEnabled[3]);
    m[0x1D] = static_cast<std::uint8_t>(
        ((cycle & 0x7F) + 128u * static_cast<std::uint32_t>(r.ledUserColorEnable)) & 0xFF);
    m[0x1E] = r.pollingInterval;
    for (std::size_t level = 0; level < kDpiLevelCount; ++level) {
        for (std::size_t c = 0; c < 3; ++c) {
            m[0x20 + 3 * level + c] = static_cast<std::uint8_t>(r.dpiRgb[level][c] & 0xFF);
        }
    }
    m[0x32] = 7;
    m[0x33] = 0x30;
    m[0x3A] = static_cast<std::uint8_t>((r.ledFeatureSymmetry & 1) * 64 +
                                        (r.ledFeatureDirection & 3) * 16 +
                                        (startupStatusNibble & 0x0F));
    for (std::size_t n = 10; n <= 12; ++n) {
        m[0x3B + n - 10] = slot(0, n);
    }
    m[0x3F] = static_cast<std::uint8_t>((r.ledBrightness & 7) * 16);
    m[0x43] = 0xFD;
    // Profiles 1..3 fill 0x44..0x4F, 0x50..0x5B and 0x60..0x6B; 0x5C..0x5F stay zero.
    for (std::size_t n = 1; n <= 12; ++n) {
        m[0x43 + n] = slot(1, n);
        m[0x4F + n] = slot(2, n);
        m[0x5F + n] = slot(3, n);
    }
    return image;
}

void ConfigurationImage::setMouseState(std::uint8_t fromMouse, std::int32_t currentProfile) {
    // E.g. mouse value 0xA7 with profile 2 gives 0xA6.
    bytes[kMouseStateAddress] =
        static_cast<std::uint8_t>((fromMouse & 0xFC) | (currentProfile & 3));
}

}  // namespace gm

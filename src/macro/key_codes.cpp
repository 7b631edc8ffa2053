/*
 * Converts between HID keyboard usages and virtual-key codes through two 256-entry tables built at
 * compile time. Both start as the identity, then the usage ranges and the single pairs overwrite
 * their entries, so a byte no entry names maps to itself.
 */
#include "macro/key_codes.h"

#include <array>
#include <utility>

namespace gm {

namespace {

using Pair = std::pair<std::uint8_t, std::uint8_t>;  // HID usage, virtual key

constexpr std::array<Pair, 54> kSinglePairs{{
    {0x27, 0x30}, {0x28, 0x0D}, {0x29, 0x1B}, {0x2A, 0x08}, {0x2B, 0x09}, {0x2C, 0x20},
    {0x2D, 0xBD}, {0x2E, 0xBB}, {0x2F, 0xDB}, {0x30, 0xDD}, {0x31, 0xDC}, {0x33, 0xBA},
    {0x34, 0xDE}, {0x35, 0xC0}, {0x36, 0xBC}, {0x37, 0xBE}, {0x38, 0xBF}, {0x39, 0x14},
    {0x46, 0x2C}, {0x47, 0x91}, {0x48, 0x13}, {0x49, 0x2D}, {0x4A, 0x24}, {0x4B, 0x21},
    {0x4C, 0x2E}, {0x4D, 0x23}, {0x4E, 0x22}, {0x4F, 0x27}, {0x50, 0x25}, {0x51, 0x28},
    {0x52, 0x26}, {0x53, 0x90}, {0x54, 0x6F}, {0x55, 0x6A}, {0x56, 0x6D}, {0x57, 0x6B},
    {0x62, 0x60}, {0x63, 0x6E}, {0x65, 0x5D}, {0x74, 0x2B}, {0x75, 0x2F}, {0x77, 0x29},
    {0x9C, 0x0C}, {0x9F, 0x6C}, {0xE0, 0xA2}, {0xE1, 0xA0}, {0xE2, 0xA4}, {0xE3, 0x5B},
    {0xE4, 0xA3}, {0xE5, 0xA1}, {0xE6, 0xA5}, {0xE7, 0x5C}, {0xF1, 0xF0}, {0xF3, 0xF1},
}};

struct Ranges {
    std::uint8_t firstUsage, lastUsage, firstKey;
};
constexpr std::array<Ranges, 5> kRanges{{
    {0x04, 0x1D, 0x41},  // A-Z
    {0x1E, 0x26, 0x31},  // 1-9
    {0x3A, 0x45, 0x70},  // F1-F12
    {0x68, 0x73, 0x7C},  // F13-F24
    {0x59, 0x61, 0x61},  // keypad 1-9
}};

struct Tables {
    std::array<std::uint8_t, 256> toVirtual{};
    std::array<std::uint8_t, 256> toHid{};
};

// Each range maps usage u to firstKey + (u - firstUsage). Example: usage 0x05 in the first range
// gives 0x41 + 1 = 0x42, and toHid[0x42] becomes 0x05.
constexpr Tables makeTables() {
    Tables t;
    for (int b = 0; b < 256; ++b) {
        t.toVirtual[b] = static_cast<std::uint8_t>(b);
        t.toHid[b] = static_cast<std::uint8_t>(b);
    }
    // Ranges are written before the single pairs, so a pair naming the same byte as a range
    // overrides it; where two entries name one byte, the later write stands.
    for (const auto& r : kRanges) {
        for (int u = r.firstUsage; u <= r.lastUsage; ++u) {
            const auto key = static_cast<std::uint8_t>(r.firstKey + (u - r.firstUsage));
            t.toVirtual[u] = key;
            t.toHid[key] = static_cast<std::uint8_t>(u);
        }
    }
    for (const auto& [usage, key] : kSinglePairs) {
        t.toVirtual[usage] = key;
        t.toHid[key] = usage;
    }
    return t;
}

// Built once at compile time, so lookups are a plain array index and any uint8_t is in range.
constexpr Tables kTables = makeTables();

constexpr std::uint8_t kChineseKeypadStarKey = 0xDF;
constexpr std::uint8_t kKeypadStarUsage = 0x55;

}  // namespace

std::uint8_t hidToVirtualKey(std::uint8_t usage) {
    return kTables.toVirtual[usage];
}

std::uint8_t virtualKeyToHid(std::uint8_t virtualKey, int uiLanguage) {
    // Checked before the table: for any uiLanguage other than 1 this key maps to kKeypadStarUsage
    // whatever the table holds.
    if (uiLanguage != 1 && virtualKey == kChineseKeypadStarKey) {
        return kKeypadStarUsage;
    }
    return kTables.toHid[virtualKey];
}

}  // namespace gm

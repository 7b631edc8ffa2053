/*
 * Converts a captured virtual-key code into a HID keyboard usage through a 256-entry table
 * computed at compile time. The table starts as the identity, listed pairs override single codes,
 * and loops shift whole blocks of codes.
 */
#include "dialogs/keyset_virtual_key.h"

#include <array>

namespace gm {

namespace {

struct UsageTable {
    std::array<std::uint8_t, 256> usage{};
};

constexpr UsageTable makeUsageTable() {
    UsageTable t;
    // The identity start is why unlisted codes pass through unchanged.
    for (int vk = 0; vk < 256; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk);
    const std::uint8_t pairs[][2] = {
        {8, 42},    {9, 43},    {13, 40},   {27, 41},   {32, 44},   {12, 156},  {19, 72},
        {20, 57},   {33, 75},   {34, 78},   {35, 77},   {36, 74},   {37, 80},   {38, 82},
        {39, 79},   {40, 81},   {41, 119},  {43, 116},  {44, 70},   {45, 73},   {46, 76},
        {47, 117},  {48, 39},   {91, 227},  {92, 231},  {93, 101},  {96, 98},   {106, 85},
        {107, 87},  {108, 159}, {109, 86},  {110, 99},  {111, 84},  {144, 83},  {145, 71},
        {160, 225}, {161, 229}, {162, 224}, {163, 228}, {164, 226}, {165, 230}, {186, 51},
        {187, 46},  {188, 54},  {189, 45},  {190, 55},  {191, 56},  {192, 53},  {219, 47},
        {220, 49},  {221, 48},  {222, 52},
    };
    // Pairs are applied before the range loops, so a range would overwrite a pair for the same
    // code. None overlap now.
    for (const auto& p : pairs) t.usage[p[0]] = p[1];
    // For example, virtual key 49 gives usage 30, virtual key 65 gives 4, 97 gives 89, 112 gives
    // 58 and 124 gives 104.
    for (int vk = 49; vk <= 57; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 19);
    for (int vk = 65; vk <= 90; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 61);
    for (int vk = 97; vk <= 105; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 8);
    for (int vk = 112; vk <= 123; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 54);
    for (int vk = 124; vk <= 135; ++vk) t.usage[vk] = static_cast<std::uint8_t>(vk - 20);
    return t;
}

constexpr UsageTable kUsages = makeUsageTable();

}  // namespace

std::uint8_t KeysetVirtualKeyToUsage(std::uint8_t virtualKey) {
    // Any uint8_t is a valid index, so this lookup cannot fail.
    return kUsages.usage[virtualKey];
}

}  // namespace gm

/*
 * Checks the two-way conversion between HID usages and virtual keys against a 122-pair table built
 * from five runs of consecutive codes and a list of single pairs. Bytes outside the table,
 * including the special record kinds, must pass through unchanged. The one language-dependent
 * exception is virtual key 0xDF, which becomes usage 0x55 in the Chinese interface.
 */
#include "macro/key_codes.h"

#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace gm {
namespace {

constexpr int kChinese = 0;
constexpr int kEnglish = 1;

// The 122 pairs (HID usage, virtual key) of the key table.
std::vector<std::pair<int, int>> keyTable() {
    // The five runs give 26 + 9 + 12 + 12 + 9 = 68 pairs and the singles 54 more, 122 in all. A
    // run maps usage u to firstKey + (u - firstUsage), so 0x04 pairs with 0x41 and 0x1D with 0x5A.
    std::vector<std::pair<int, int>> pairs;
    auto range = [&](int firstUsage, int lastUsage, int firstKey) {
        for (int u = firstUsage; u <= lastUsage; ++u) {
            pairs.emplace_back(u, firstKey + (u - firstUsage));
        }
    };
    range(0x04, 0x1D, 0x41);
    range(0x1E, 0x26, 0x31);
    range(0x3A, 0x45, 0x70);
    range(0x68, 0x73, 0x7C);
    range(0x59, 0x61, 0x61);
    const std::vector<std::pair<int, int>> singles = {
        {0x27, 0x30}, {0x28, 0x0D}, {0x29, 0x1B}, {0x2A, 0x08}, {0x2B, 0x09}, {0x2C, 0x20},
        {0x2D, 0xBD}, {0x2E, 0xBB}, {0x2F, 0xDB}, {0x30, 0xDD}, {0x31, 0xDC}, {0x33, 0xBA},
        {0x34, 0xDE}, {0x35, 0xC0}, {0x36, 0xBC}, {0x37, 0xBE}, {0x38, 0xBF}, {0x39, 0x14},
        {0x46, 0x2C}, {0x47, 0x91}, {0x48, 0x13}, {0x49, 0x2D}, {0x4A, 0x24}, {0x4B, 0x21},
        {0x4C, 0x2E}, {0x4D, 0x23}, {0x4E, 0x22}, {0x4F, 0x27}, {0x50, 0x25}, {0x51, 0x28},
        {0x52, 0x26}, {0x53, 0x90}, {0x54, 0x6F}, {0x55, 0x6A}, {0x56, 0x6D}, {0x57, 0x6B},
        {0x62, 0x60}, {0x63, 0x6E}, {0x65, 0x5D}, {0x74, 0x2B}, {0x75, 0x2F}, {0x77, 0x29},
        {0x9C, 0x0C}, {0x9F, 0x6C}, {0xE0, 0xA2}, {0xE1, 0xA0}, {0xE2, 0xA4}, {0xE3, 0x5B},
        {0xE4, 0xA3}, {0xE5, 0xA1}, {0xE6, 0xA5}, {0xE7, 0x5C}, {0xF1, 0xF0}, {0xF3, 0xF1},
    };
    pairs.insert(pairs.end(), singles.begin(), singles.end());
    return pairs;
}

TEST(KeyCodes, EveryPairConvertsBothWaysInBothLanguages) {
    const auto pairs = keyTable();
    ASSERT_EQ(pairs.size(), 122u);
    for (const auto& [usage, key] : pairs) {
        SCOPED_TRACE(testing::Message() << std::hex << "usage 0x" << usage << " key 0x" << key);
        EXPECT_EQ(hidToVirtualKey(static_cast<std::uint8_t>(usage)), key);
        for (int language : {kChinese, kEnglish}) {
            EXPECT_EQ(virtualKeyToHid(static_cast<std::uint8_t>(key), language), usage);
            // A round trip from usage to key and back must return the usage in both languages.
            EXPECT_EQ(virtualKeyToHid(hidToVirtualKey(static_cast<std::uint8_t>(usage)), language), usage);
        }
    }
}

TEST(KeyCodes, BytesOutsideTheTablePassUnchanged) {
    std::set<int> usages;
    std::set<int> keys;
    for (const auto& [usage, key] : keyTable()) {
        usages.insert(usage);
        keys.insert(key);
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (!usages.count(b)) {
            EXPECT_EQ(hidToVirtualKey(byte), b) << b;
        }
        // 0xDF is left out because the Chinese interface maps it to 0x55, which has its own test.
        if (!keys.count(b) && b != 0xDF) {
            EXPECT_EQ(virtualKeyToHid(byte, kChinese), b) << b;
            EXPECT_EQ(virtualKeyToHid(byte, kEnglish), b) << b;
        }
    }
    // The special kinds stay what they are in the record, so files keep them too.
    for (int kind : {0x00, 0xF2, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB}) {
        // The special kinds pass through unchanged in both directions.
        EXPECT_EQ(hidToVirtualKey(static_cast<std::uint8_t>(kind)), kind);
        EXPECT_EQ(virtualKeyToHid(static_cast<std::uint8_t>(kind), kEnglish), kind);
    }
    for (int b : {0x32, 0x58, 0x64}) {
        // 0x32, 0x58 and 0x64 fall in gaps between the runs and singles, so they pass through.
        EXPECT_EQ(hidToVirtualKey(static_cast<std::uint8_t>(b)), b);
    }
    for (int generic : {0x10, 0x11, 0x12}) {
        EXPECT_EQ(virtualKeyToHid(static_cast<std::uint8_t>(generic), kChinese), generic);
    }
}

TEST(KeyCodes, MouseButtons) {
    EXPECT_EQ(hidToVirtualKey(0xF1), 0xF0);
    EXPECT_EQ(hidToVirtualKey(0xF2), 0xF2);
    EXPECT_EQ(hidToVirtualKey(0xF3), 0xF1);
    // The mouse bytes cross over: usage 0xF1 pairs with key 0xF0 and usage 0xF3 with key 0xF1, so
    // byte 0xF1 names different buttons in the two directions, while 0xF2 is the same both ways.
    EXPECT_EQ(virtualKeyToHid(0xF0, kEnglish), 0xF1);
    EXPECT_EQ(virtualKeyToHid(0xF1, kEnglish), 0xF3);
    EXPECT_EQ(virtualKeyToHid(0xF2, kEnglish), 0xF2);
}

TEST(KeyCodes, ChineseInterfaceReadsOxDFAsKeypadStar) {
    EXPECT_EQ(virtualKeyToHid(0xDF, kChinese), 0x55);
    // The round trip from 0xDF lands on key 0x6A, the table partner of 0x55, not back on 0xDF.
    EXPECT_EQ(hidToVirtualKey(virtualKeyToHid(0xDF, kChinese)), 0x6A);
    EXPECT_EQ(virtualKeyToHid(0xDF, kEnglish), 0xDF);
    // Values the language switch never writes count as Chinese.
    EXPECT_EQ(virtualKeyToHid(0xDF, 7), 0x55);
}

}  // namespace
}  // namespace gm

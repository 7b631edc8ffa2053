#include "macro/macro_line.h"

#include "macro/key_codes.h"
#include "platform/text.h"

namespace gm {

namespace {

void appendNumber(std::u16string& line, unsigned value) {
    line.push_back(static_cast<char16_t>(u'0' + value / 100 % 10));
    line.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
    line.push_back(static_cast<char16_t>(u'0' + value % 10));
}

void appendWord(std::u16string& line, std::uint16_t value) {
    appendNumber(line, value & 0xFFu);
    appendNumber(line, value >> 8);
}

// Number n of a line: its three characters converted like _wtoi; past the end, 0.
std::int32_t numberAt(std::u16string_view line, std::size_t n) {
    const std::size_t offset = 3 * n;
    if (offset >= line.size()) {
        return 0;
    }
    return wtoi(line.substr(offset, 3));
}

std::uint8_t byteOf(std::int32_t v) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu);
}

// A 16-bit field from its low and high numbers, modulo 65536.
std::uint16_t wordAt(std::u16string_view line, std::size_t n) {
    const auto low = static_cast<std::uint32_t>(numberAt(line, n));
    const auto high = static_cast<std::uint32_t>(numberAt(line, n + 1));
    return static_cast<std::uint16_t>(low + high * 256u);
}

}  // namespace

std::size_t headerNumbers(std::uint8_t version) {
    return version == kMacroFileVersion ? kHeaderNumbersV3 : kHeaderNumbersOld;
}

std::u16string encodeMacroLine(const Macro& macro) {
    std::u16string line;
    line.reserve(3 * kLineNumbersV3);
    for (char16_t unit : macro.name) {
        appendWord(line, unit);
    }
    appendNumber(line, macro.playMode);
    appendWord(line, macro.repeatCount);
    appendWord(line, macro.eventCount);
    appendWord(line, macro.moveCount);
    appendWord(line, macro.countF7);
    appendWord(line, macro.cpiCount);
    appendWord(line, macro.countFA);
    appendNumber(line, macro.ledCount);
    appendNumber(line, macro.countFB);
    appendNumber(line, macro.optionA);
    appendNumber(line, macro.optionB);
    for (int i = 0; i < 4; ++i) {
        appendNumber(line, 0);
    }
    for (std::size_t i = 0; i < kMaxEvents; ++i) {
        appendNumber(line, macro.action[i]);
        appendNumber(line, hidToVirtualKey(macro.kind[i]));
        appendWord(line, macro.value1[i]);
        appendWord(line, macro.value2[i]);
        appendWord(line, macro.delayAfter[i]);
    }
    for (const LedStepBlock& block : macro.ledBlocks) {
        for (std::uint8_t b : block.bytes) {
            appendNumber(line, b);
        }
    }
    return line;
}

void decodeMacroLine(std::u16string_view line, std::uint8_t version, int uiLanguage, Macro& macro) {
    for (std::size_t i = 0; i < kMacroNameUnits; ++i) {
        // Each name unit is two byte positions; each keeps its low 8 bits.
        const std::uint8_t low = byteOf(numberAt(line, 2 * i));
        const std::uint8_t high = byteOf(numberAt(line, 2 * i + 1));
        macro.name[i] = static_cast<char16_t>(low | (high << 8));
    }
    macro.playMode = byteOf(numberAt(line, 60));
    macro.repeatCount = wordAt(line, 61);
    macro.eventCount = wordAt(line, 63);
    macro.moveCount = wordAt(line, 65);
    macro.countF7 = wordAt(line, 67);
    macro.cpiCount = wordAt(line, 69);
    macro.countFA = wordAt(line, 71);
    macro.ledCount = byteOf(numberAt(line, 73));
    macro.countFB = byteOf(numberAt(line, 74));
    if (version == kMacroFileVersion) {
        macro.optionA = byteOf(numberAt(line, 75));
        macro.optionB = byteOf(numberAt(line, 76));
        for (std::size_t i = 0; i < 4; ++i) {
            macro.reserved[i] = byteOf(numberAt(line, 77 + i));
        }
    }
    const std::size_t h = headerNumbers(version);
    for (std::size_t slot = 0; slot < kMaxEvents; ++slot) {
        const std::size_t n = h + slot * kEventSlotNumbers;
        macro.action[slot] = byteOf(numberAt(line, n));
        macro.kind[slot] = virtualKeyToHid(byteOf(numberAt(line, n + 1)), uiLanguage);
        macro.value1[slot] = wordAt(line, n + 2);
        macro.value2[slot] = wordAt(line, n + 4);
        macro.delayAfter[slot] = wordAt(line, n + 6);
    }
    const std::size_t blocksStart = h + kMaxEvents * kEventSlotNumbers;
    for (std::size_t b = 0; b < kMaxBlocks; ++b) {
        for (std::size_t i = 0; i < kLedBlockSize; ++i) {
            macro.ledBlocks[b].bytes[i] = byteOf(numberAt(line, blocksStart + b * kLedBlockSize + i));
        }
    }
    normalizeMacro(macro);
}

std::u16string decodeMacroName(std::u16string_view line) {
    std::u16string name;
    for (std::size_t i = 0; i < kMaxMacroNameLength; ++i) {
        const std::uint8_t low = byteOf(numberAt(line, 2 * i));
        const std::uint8_t high = byteOf(numberAt(line, 2 * i + 1));
        const auto unit = static_cast<char16_t>(low | (high << 8));
        if (unit == u'\0') {
            break;
        }
        name.push_back(unit);
    }
    return name;
}

}  // namespace gm

/*
 * Converts one macro record to and from its text line, in which every byte is a three-digit
 * decimal number. The line is the name (two numbers per code unit), then a header of 81 numbers
 * for version 3 or 75 for older files, then eight numbers per event slot, then the LED block
 * bytes. encodeMacroLine always writes the version-3 layout. decodeMacroLine reads either layout
 * through numberAt, which turns a short or damaged line into zeros instead of failing.
 */
#include "macro/macro_line.h"

#include <algorithm>

#include "macro/key_codes.h"

namespace gm {

namespace {

// Writes one number as three digits.
char16_t* putNumber(char16_t* out, unsigned value) {
    // Only the last three decimal digits are kept, so a value above 999 loses its leading digits,
    // e.g. 1234 is written as "234".
    out[0] = static_cast<char16_t>(u'0' + value / 100 % 10);
    out[1] = static_cast<char16_t>(u'0' + value / 10 % 10);
    out[2] = static_cast<char16_t>(u'0' + value % 10);
    return out + 3;
}

char16_t* putWord(char16_t* out, std::uint16_t value) {
    // Low byte first, then high byte: 0x0141 becomes "065" then "001".
    return putNumber(putNumber(out, value & 0xFFu), value >> 8u);
}

// Number n of a line: its three characters converted like _wtoi (blanks, a sign, then
// digits up to the first other character); past the end of the line, 0.
std::int32_t numberAt(std::u16string_view line, std::size_t n) {
    // Number n starts at character 3n; a line cut inside a number gives only the characters that
    // are left to len.
    const std::size_t offset = 3 * n;
    if (offset >= line.size()) {
        return 0;
    }
    const char16_t* s = line.data() + offset;
    const std::size_t len = std::min<std::size_t>(3, line.size() - offset);
    std::size_t i = 0;
    while (i < len && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < len && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    std::int32_t value = 0;
    for (; i < len && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + (s[i] - u'0');
    }
    // Three characters hold at most three digits, so value cannot overflow; " 12" reads 12, "-05"
    // reads -5, "abc" reads 0.
    return negative ? -value : value;
}

std::uint8_t byteOf(std::int32_t v) {
    // Keeps the low 8 bits, so -1 becomes 255 and 300 becomes 44.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu);
}

// A 16-bit field from its low and high numbers, modulo 65536.
std::uint16_t wordAt(std::u16string_view line, std::size_t n) {
    const auto low = static_cast<std::uint32_t>(numberAt(line, n));
    const auto high = static_cast<std::uint32_t>(numberAt(line, n + 1));
    // Numbers 255 and 255 give 65535; a low of -1 wraps to 65535 through the unsigned arithmetic.
    return static_cast<std::uint16_t>(low + high * 256u);
}

}  // namespace

std::size_t headerNumbers(std::uint8_t version) {
    return version == kMacroFileVersion ? kHeaderNumbersV3 : kHeaderNumbersOld;
}

std::u16string encodeMacroLine(const Macro& macro) {
    // The line starts as all '0', so any number the writer skips reads back as 0.
    std::u16string line(3 * kLineNumbersV3, u'0');
    char16_t* out = line.data();
    for (char16_t unit : macro.name) {
        out = putWord(out, unit);
    }
    out = putNumber(out, macro.playMode);
    out = putWord(out, macro.repeatCount);
    out = putWord(out, macro.eventCount);
    out = putWord(out, macro.moveCount);
    out = putWord(out, macro.countF7);
    out = putWord(out, macro.cpiCount);
    out = putWord(out, macro.countFA);
    out = putNumber(out, macro.ledCount);
    out = putNumber(out, macro.countFB);
    out = putNumber(out, macro.optionA);
    out = putNumber(out, macro.optionB);
    // Four numbers stay "000", keeping the header at 81 numbers.
    out += 3 * 4;  // reserved: always 0
    for (std::size_t i = 0; i < kMaxEvents; ++i) {
        out = putNumber(out, macro.action[i]);
        // Stored as a virtual key; decodeMacroLine maps it back with virtualKeyToHid and the
        // interface language.
        out = putNumber(out, hidToVirtualKey(macro.kind[i]));
        out = putWord(out, macro.value1[i]);
        out = putWord(out, macro.value2[i]);
        out = putWord(out, macro.delayAfter[i]);
    }
    for (const LedStepBlock& block : macro.ledBlocks) {
        for (std::uint8_t b : block.bytes) {
            out = putNumber(out, b);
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
    // An older line has no option or reserved numbers: its event slots start at number 75, so
    // these fields keep the record's earlier values.
    if (version == kMacroFileVersion) {
        macro.optionA = byteOf(numberAt(line, 75));
        macro.optionB = byteOf(numberAt(line, 76));
        for (std::size_t i = 0; i < 4; ++i) {
            macro.reserved[i] = byteOf(numberAt(line, 77 + i));
        }
    }
    const std::size_t h = headerNumbers(version);
    for (std::size_t slot = 0; slot < kMaxEvents; ++slot) {
        // For example, version 3 slot 2 starts at number 81 + 2 * 8 = 97; an older file's slot 2
        // starts at 91.
        const std::size_t n = h + slot * kEventSlotNumbers;
        macro.action[slot] = byteOf(numberAt(line, n));
        macro.kind[slot] = virtualKeyToHid(byteOf(numberAt(line, n + 1)), uiLanguage);
        macro.value1[slot] = wordAt(line, n + 2);
        macro.value2[slot] = wordAt(line, n + 4);
        macro.delayAfter[slot] = wordAt(line, n + 6);
    }
    // The LED blocks follow the last event slot; their position moves with the header size too.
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
    // Stops at the first zero unit, so a name with no terminator gives all of its units up to the
    // limit.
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

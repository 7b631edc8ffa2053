/*
 * Checks the fixed text layout that encodeMacroLine writes and decodeMacroLine reads, in which
 * every field is a three-digit decimal number. The tests pin the field positions: name units as
 * low then high byte in numbers 0 to 59, play mode at 60, 16-bit values as low then high byte,
 * events of eight numbers from 81, and LED block bytes at the end. They also cover the older
 * 75-number header, a full round trip, and how short or garbled text still decodes into a record
 * kept within its bounds.
 */
#include "macro/macro_line.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/text.h"

namespace gm {
namespace {

// Passed as the language argument of every decode in these tests.
constexpr int kEnglish = 1;

// Builds the text of `numbers` zero fields at three characters each, so zeros(2) is "000000".
std::u16string zeros(std::size_t numbers) {
    std::u16string s;
    for (std::size_t i = 0; i < numbers; ++i) {
        s += u"000";
    }
    return s;
}

// Number n starts at character 3 * n, so this cuts `count` numbers starting at number `first`.
std::u16string numbersAt(const std::u16string& line, std::size_t first, std::size_t count) {
    return line.substr(3 * first, 3 * count);
}

TEST(MacroLine, AllZeroRecordIs1861Zeros) {
    const Macro zero;
    const std::u16string line = encodeMacroLine(zero);
    // 1861 numbers at three characters each gives 5583 characters.
    EXPECT_EQ(line.size(), 5583u);
    EXPECT_EQ(line, zeros(kLineNumbersV3));
    Macro decoded;
    // A nonzero option is preset so the check shows that a version 3 decode overwrites it.
    decoded.optionA = 9;
    decodeMacroLine(line, 3, kEnglish, decoded);
    EXPECT_EQ(decoded, zero);
}

TEST(MacroLine, FieldPositions) {
    Macro m;
    setMacroName(m, u"AB");
    // Each name unit is two numbers, low byte then high byte: 'A' gives 065 000, and the unused
    // units fill out the 60 numbers with zeros.
    EXPECT_EQ(numbersAt(encodeMacroLine(m), 0, 60), u"065000066000" + zeros(56));

    m = Macro{};
    appendEvent(m, {0x04, kActionPress, 0, 0, 300});
    const std::u16string line = encodeMacroLine(m);
    // Event 0 starts at number 81 as action 1, the file code 65 for kind 0x04, value1 and value2
    // as 000 000 each, and the delay 300 = 44 + 1 * 256 as 044 001.
    EXPECT_EQ(numbersAt(line, 81, 8), u"001065000000000000044001");
    EXPECT_EQ(numbersAt(line, 63, 2), u"001000");  // eventCount

    m = Macro{};
    m.playMode = 0x86;
    m.repeatCount = 0x1234;
    m.optionA = 1;
    m.optionB = 99;
    m.reserved = {7, 7, 7, 7};
    m.ledBlocks[4].bytes[67] = 255;
    const std::u16string fields = encodeMacroLine(m);
    // Play mode 0x86 is 134, and repeat count 0x1234 is written as low byte 0x34 = 52, then high
    // byte 0x12 = 18.
    EXPECT_EQ(numbersAt(fields, 60, 3), u"134052018");
    EXPECT_EQ(numbersAt(fields, 75, 6), u"001099000000000000");  // reserved written as 0
    // Number 1860, the last one, is byte 67 of LED block 4.
    EXPECT_EQ(numbersAt(fields, 1860, 1), u"255");
}

TEST(MacroLine, MouseButtonsInTheFile) {
    Macro m;
    appendEvent(m, {kKindLeftButton, 1, 0, 0, 1});
    appendEvent(m, {kKindMiddleButton, 1, 0, 0, 1});
    appendEvent(m, {kKindRightButton, 1, 0, 0, 1});
    const std::u16string line = encodeMacroLine(m);
    // The second number of each event holds the kind's file code, and events 0, 1 and 2 start at
    // numbers 81, 89 and 97. Middle maps to 242 and right to 241.
    EXPECT_EQ(numbersAt(line, 81 + 1, 1), u"240");
    EXPECT_EQ(numbersAt(line, 89 + 1, 1), u"242");
    EXPECT_EQ(numbersAt(line, 97 + 1, 1), u"241");
    Macro back;
    decodeMacroLine(line, 3, kEnglish, back);
    EXPECT_EQ(back.kind[0], kKindLeftButton);
    EXPECT_EQ(back.kind[1], kKindMiddleButton);
    EXPECT_EQ(back.kind[2], kKindRightButton);
}

// A rich record survives encoding and decoding unchanged (apart from auxBlocks and the
// reserved bytes, which the file does not keep).
TEST(MacroLine, RoundTrip) {
    auto m = std::make_unique<Macro>();
    setMacroName(*m, u"宏 Macro 1");
    m->playMode = 0x12;
    m->repeatCount = 65535;
    m->optionA = 1;
    m->optionB = 42;
    for (std::uint8_t k = 0x04; k <= 0x1D; ++k) {
        appendEvent(*m, {k, 1, 0, 0, static_cast<std::uint16_t>(k * 2500)});
    }
    for (std::uint8_t k = 0xE0; k <= 0xE7; ++k) {
        appendEvent(*m, {k, 2, 0, 0, 1});
    }
    insertEvent(*m, 3, kKindMove, kActionMoveXNegYPos);
    m->value1[3] = 100;
    m->value2[3] = 513;
    insertEvent(*m, 5, kKindLed, kActionLed2);
    m->ledBlocks[0].bytes[0] = 16;
    m->ledBlocks[0].bytes[67] = 201;
    insertEvent(*m, 6, kKindCpi, kActionSetCpi);
    insertEvent(*m, 7, kKindFA, 0);
    Macro back;
    decodeMacroLine(encodeMacroLine(*m), 3, kEnglish, back);
    EXPECT_EQ(back, *m);
}

TEST(MacroLine, OlderVersionHasA75NumberHeader) {
    // An older writer: header without options, events from position 75.
    std::u16string line = u"065000" + zeros(58) + u"000" + u"001000" + u"002000" + zeros(10);
    ASSERT_EQ(line.size(), 3u * 75);
    line += u"001065000000000000044001";  // A pressed, 300 ms
    line += u"002065000000000000001000";  // A released
    // 178 empty events fill the 180 event slots, followed by 340 numbers of LED block bytes.
    line += zeros(178 * 8 + 340);
    Macro m;
    m.optionA = 5;
    m.optionB = 6;
    decodeMacroLine(line, 2, kEnglish, m);
    EXPECT_EQ(macroName(m), u"A");
    EXPECT_EQ(m.eventCount, 2);
    EXPECT_EQ(eventAt(m, 0), (MacroEvent{0x04, 1, 0, 0, 300}));
    EXPECT_EQ(eventAt(m, 1), (MacroEvent{0x04, 2, 0, 0, 1}));
    EXPECT_EQ(m.optionA, 5);  // older files do not carry them
    EXPECT_EQ(m.optionB, 6);
}

TEST(MacroLine, ShortAndGarbledLines) {
    Macro m;
    m.kind[3] = 0x20;
    // Numbers absent from a short line count as 0, and the record is reset first, so the kind[3]
    // set above does not survive.
    decodeMacroLine(u"065066", 3, kEnglish, m);  // missing numbers are 0
    // 065 and 066 are the low and high bytes of name unit 0: 0x42 * 256 + 0x41.
    EXPECT_EQ(m.name[0], 0x4241);
    Macro expected;
    expected.name[0] = 0x4241;
    EXPECT_EQ(m, expected);

    // Non-digits end a number; values above 255 keep their low 8 bits in byte fields,
    // 16-bit fields are low + 256 * high modulo 65536.
    std::u16string line = zeros(60) + u"3x9" + u"999999" + u"005000";
    // "3x9" stops at the x and yields 3. Each 999 is reduced only where it is stored, which makes
    // the repeat count (999 + 999 * 256) modulo 65536.
    decodeMacroLine(line, 3, kEnglish, m);
    EXPECT_EQ(m.playMode, 3);
    EXPECT_EQ(m.repeatCount, static_cast<std::uint16_t>(999 + 999 * 256));
    EXPECT_EQ(m.eventCount, 5);

    // Whatever the text, the record is within its bounds afterwards.
    line = zeros(63) + u"999999" + u"999999";
    for (int i = 0; i < 1800; ++i) {
        line += (i % 8 == 1) ? u"249" : u"999";  // LED events with block indices far out
    }
    decodeMacroLine(line, 3, kEnglish, m);
    EXPECT_EQ(m.eventCount, kMaxEvents);
    EXPECT_LE(m.ledCount, kMaxBlocks);
    for (std::size_t i = 0; i < kMaxEvents; ++i) {
        if (m.kind[i] == kKindLed) {
            // An LED event's value1 is its block index, and it must point at a used block.
            EXPECT_LT(m.value1[i], m.ledCount);
        }
    }
    for (const auto& block : m.ledBlocks) {
        EXPECT_LE(block.bytes[0], kMaxLedSteps);
    }
}

TEST(MacroLine, NumbersConvertLikeWtoi) {
    const char16_t* cases[] = {u"007", u" 12", u"+12", u"-01", u"\t5 ", u"1 2", u"x12",
                               u"  ", u"-", u"999", u"0-9", u"\r\n7", u"٣٣٣"};
    for (const char16_t* text : cases) {
        std::u16string number(text);
        number.resize(3, u' ');
        Macro m;
        decodeMacroLine(zeros(60) + number, 3, kEnglish, m);
        // Each field, padded with spaces to three characters, must give the same low byte as wtoi
        // does on that text. The cases cover blanks, signs, stops at non-digits and non-ASCII
        // digits.
        EXPECT_EQ(m.playMode, static_cast<std::uint8_t>(wtoi(number) & 0xFF)) << toUtf8(number);
    }
}

TEST(MacroLine, NameFromTheFirst60Numbers) {
    Macro m;
    setMacroName(m, u"Gun 7");
    EXPECT_EQ(decodeMacroName(encodeMacroLine(m)), u"Gun 7");
    EXPECT_EQ(decodeMacroName(u""), u"");
    std::u16string unterminated;
    for (int i = 0; i < 30; ++i) {
        unterminated += u"065000";
    }
    // Thirty units with no terminator keep only 29, dropping the last unit to leave room for the
    // terminator.
    EXPECT_EQ(decodeMacroName(unterminated), std::u16string(29, u'A'));
}

}  // namespace
}  // namespace gm

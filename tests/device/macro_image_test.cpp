/*
 * Checks how one macro becomes the bytes stored in mouse memory and the 10-byte directory entry
 * that points at it. An image starts with a two-byte repeat count, low byte first. Rows follow:
 * two bytes for keys and pauses, four for CPI and LED events and six for moves, then zeros up to a
 * multiple of eight. Long delays add extra pause rows after their event, and LED blocks follow the
 * rows at multiples of eight. The tests trace worked byte values for each rule, the repeat count
 * chosen by play mode, the copying of short repeating macros and the recoil adjustment.
 */
#include "device/macro_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/macro_directory.h"
#include "macro/macro.h"

namespace gm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the delay third, while MacroEvent keeps it last, so short cases can leave out the two
// values.
MacroEvent ev(std::uint8_t kind, std::uint8_t action, std::uint16_t delay, std::uint16_t v1 = 0,
              std::uint16_t v2 = 0) {
    return MacroEvent{kind, action, v1, v2, delay};
}

Macro macroOf(std::initializer_list<MacroEvent> events, std::uint8_t playMode = 0,
              std::uint16_t repeat = 1) {
    Macro m;
    m.playMode = playMode;
    m.repeatCount = repeat;
    for (const MacroEvent& e : events) {
        EXPECT_EQ(appendEvent(m, e), EventEditResult::Done);
    }
    return m;
}

TEST(MacroImage, KeyPressAndReleaseFitOneBlock) {
    const Macro m = macroOf({ev(0x04, kActionPress, 20), ev(0x04, kActionRelease, 20)});
    // Two bytes of repeat count plus two per event make 6, rounded up to 8.
    EXPECT_EQ(macroSize(m, 1), 8u);
    EXPECT_EQ(macroEntryCount(m, 1), 2);
    const MacroImage image = MacroImage::encode(m, 1, 0x400, false);
    // Bit 7 of the delay byte marks a press: 0x94 is 0x80 | 20, the release is plain 0x14, and two
    // zero bytes pad the image to 8.
    EXPECT_EQ(image.bytes, (Bytes{0x01, 0x00, 0x94, 0x04, 0x14, 0x04, 0x00, 0x00}));
    EXPECT_TRUE(image.messages.empty());
    EXPECT_FALSE(image.stopped);
}

TEST(MacroImage, DelaysSplitIntoExtraPauses) {
    struct Case {
        std::uint16_t delayMs;
        int unit;
        std::uint8_t delayByte;
        int fullPauses;
        bool zeroPause;
    };
    // Units are the delay, capped at 10000 ms, divided by the unit, with zero counted as one. The
    // delay byte takes up to 127 and full pauses of 127 take the rest, so 200 gives 73 + 127 and
    // 128 gives 1 + 127. At 254 and 381 the delay byte takes a full 127 and zeroPause is set,
    // which adds a 00 00 row.
    const Case cases[] = {
        {0, 1, 1, 0, false},     {127, 1, 127, 0, false}, {128, 1, 1, 1, false},
        {200, 1, 73, 1, false},  {254, 1, 127, 1, true},  {381, 1, 127, 2, true},
        {2032, 8, 127, 1, true},  // 254 units of 8 ms
        {60000, 1, 94, 78, false},  // counts as 10000 ms: 94 + 78 x 127
    };
    for (const Case& c : cases) {
        const EventDelay d = splitDelay(c.delayMs, c.unit);
        EXPECT_EQ(d.delayByte, c.delayByte) << c.delayMs;
        EXPECT_EQ(d.fullPauses, c.fullPauses) << c.delayMs;
        EXPECT_EQ(d.zeroPause, c.zeroPause) << c.delayMs;
        // Checks every case: the delay byte plus 127 for each full pause gives back the units.
        EXPECT_EQ(d.delayByte + 127 * d.fullPauses, std::min<int>(c.delayMs, 10000) / c.unit > 0
                                                        ? std::min<int>(c.delayMs, 10000) / c.unit
                                                        : 1)
            << c.delayMs;
    }
    // Delays above 10000 ms all give the units of 10000.
    EXPECT_EQ(splitDelay(10000, 1).units, splitDelay(65535, 1).units);
}

TEST(MacroImage, ExtraPausesFollowTheirEventAndCountInSizeAndEntries) {
    // 254 units: delay byte 127, then 7F 00 and 00 00; 200 units: 73, then 7F 00.
    const Macro m = macroOf({ev(0x04, kActionPress, 254), ev(0x04, kActionRelease, 200)});
    // Three extra rows: 7F 00 and 00 00 after the press, and 7F 00 after the release; with the two
    // events that makes five entries.
    EXPECT_EQ(extraPauseEntries(m, 1), 3);
    EXPECT_EQ(macroEntryCount(m, 1), 5);
    const MacroImage image = MacroImage::encode(m, 1, 0x400, false);
    ASSERT_EQ(image.bytes.size(), 16u);  // R8(2 + 2 x 5)
    // 0xFF is the press bit over a delay byte of 127; the release row carries 73, and four zeros
    // pad 12 bytes to 16.
    EXPECT_EQ(image.bytes, (Bytes{0x01, 0x00, 0xFF, 0x04, 0x7F, 0x00, 0x00, 0x00, 73, 0x04, 0x7F,
                                  0x00, 0, 0, 0, 0}));
}

TEST(MacroImage, EventRowsOfEveryKind) {
    Macro m = macroOf({
        ev(kKindPause, 0, 5),
        ev(kKindMove, kActionMoveXNegYNeg, 1, 3, 4),
        ev(kKindMove, kActionMoveXPosYPos, 1, 3, 4),
        ev(kKindMove, kActionMoveXNegYPos, 1, 1, 2),
        ev(kKindMove, kActionMoveXPosYNeg, 1, 1, 2),
        ev(kKindCpi, kActionSetCpi, 2, 0x104),
        ev(kKindCpi, kActionRestoreCpi, 2),
        ev(kKindF7, kActionPress, 3, 1),
        ev(kKindRightButton, 0, 3),  // neither press nor release: nothing
    });
    m.countF7 = 1;
    const MacroImage image = MacroImage::encode(m, 1, 0x400, false);
    // A move row is the delay byte, F6, then x and y as signed 16-bit values, low byte first, with
    // their signs taken from the action. The CPI set row has the press bit over its delay of 2;
    // the restore row does not.
    const Bytes expected = {
        0x01, 0x00,                                      // repeat count
        0x05, 0x00,                                      // pause
        0x01, 0xF6, 0xFD, 0xFF, 0xFC, 0xFF,              // -3, -4
        0x01, 0xF6, 0x03, 0x00, 0x04, 0x00,              // +3, +4
        0x01, 0xF6, 0xFF, 0xFF, 0x02, 0x00,              // -1, +2
        0x01, 0xF6, 0x01, 0x00, 0xFE, 0xFF,              // +1, -2
        0x82, 0xF8, 0x04, 0x00,                          // set CPI, low byte of the level
        0x02, 0xF8, 0x00, 0x00,                          // back to the CPI before
        0x83, 0xF7,                                      // 0xF7 pressed
    };
    ASSERT_GE(image.bytes.size(), expected.size());
    EXPECT_EQ(Bytes(image.bytes.begin(), image.bytes.begin() + static_cast<long>(expected.size())),
              expected);
    // After the last row, where the right-button event writes nothing, the image holds only zeros.
    for (std::size_t i = expected.size(); i < image.bytes.size(); ++i) {
        EXPECT_EQ(image.bytes[i], 0) << i;
    }
}

TEST(MacroImage, LedBlocksSitAtMultiplesOfEightAndCarryTheirAddress) {
    Macro m = macroOf({ev(kKindLed, kActionLed1, 10), ev(kKindLed, kActionLed2, 10)});
    m.ledBlocks[0].bytes[0] = 2;  // two steps: 12 bytes, 16 in memory
    m.ledBlocks[0].bytes[8] = 0x33;
    const std::size_t s = ledBlocksOffset(m, 1);
    EXPECT_EQ(s, 16u);  // R8(2 + 2 x (2 + 2))
    // The rows take R8(10) = 16 bytes, the two-step block 16 and the one-step block 8.
    EXPECT_EQ(macroSize(m, 1), 16u + 16u + 8u);
    const MacroImage image = MacroImage::encode(m, 1, 0x7F0, false);
    EXPECT_TRUE(image.messages.empty());
    // With base 0x7F0 the blocks start at 0x800 and 0x810, so the rows carry 0x00, 64 + 0x08 and
    // 0x10, 128 + 0x08; the top two bits of a row's fourth byte hold the LED channel above the
    // high byte of the address.
    const std::uint32_t first = 0x7F0 + 16;
    const std::uint32_t second = first + 16;
    EXPECT_EQ(Bytes(image.bytes.begin() + 2, image.bytes.begin() + 10),
              (Bytes{10, 0xF9, static_cast<std::uint8_t>(first & 0xFF),
                     static_cast<std::uint8_t>(64 + (first >> 8)), 10, 0xF9,
                     static_cast<std::uint8_t>(second & 0xFF),
                     static_cast<std::uint8_t>(128 + (second >> 8))}));
    EXPECT_EQ(image.bytes[s], 1);  // step count - 1
    EXPECT_EQ(image.bytes[s + 4], 1);  // mode of step 0
    EXPECT_EQ(image.bytes[s + 8], 0x33);
    EXPECT_EQ(image.bytes[s + 16], 0);  // one step
    EXPECT_EQ(image.bytes[s + 16 + 6], 10);  // its time
}

TEST(MacroImage, LedEventsThatCannotBeEncodedShowError) {
    Macro noBlocks = macroOf({ev(0x04, kActionPress, 200)});
    noBlocks.kind[0] = kKindLed;  // an LED event in a macro without blocks
    noBlocks.action[0] = kActionLed0;
    // With delay 200, the 7F 00 pause row stays even though the event itself has no row.
    MacroImage image = MacroImage::encode(noBlocks, 1, 0x400, false);
    EXPECT_EQ(image.messages, std::vector<std::u16string>{u"Error!"});
    EXPECT_FALSE(image.stopped);
    // No entry, but the extra pause of its delay is still written.
    EXPECT_EQ(Bytes(image.bytes.begin(), image.bytes.begin() + 6),
              (Bytes{0x01, 0x00, 0x7F, 0x00, 0x00, 0x00}));

    Macro wrongAction = macroOf({ev(kKindLed, kActionLed0, 1)});
    // With a wrong action, the message still appears and the row's channel bits are zero.
    wrongAction.action[0] = 16;
    image = MacroImage::encode(wrongAction, 1, 0x400, false);
    EXPECT_EQ(image.messages, std::vector<std::u16string>{u"Error!"});
    EXPECT_EQ(image.bytes[5] & 0xC0, 0);  // channel 0
}

TEST(MacroImage, LedBlockBeyondTheAddressLimitStops) {
    const Macro m = macroOf({ev(kKindLed, kActionLed0, 1)});
    // One LED row puts the block at R8(2 + 4) = 8 bytes past 0x3FF8, which is 0x4000; the encoding
    // stops there with an error message.
    const MacroImage image = MacroImage::encode(m, 1, 0x3FF8, false);
    EXPECT_TRUE(image.stopped);
    EXPECT_EQ(image.messages, std::vector<std::u16string>{u"Error!"});
}

TEST(MacroImage, RepeatCountFollowsThePlaybackMode) {
    Macro m = macroOf({ev(0x04, kActionPress, 1)}, 0, 7);
    // Mode 0 keeps the stored repeat count of 7.
    EXPECT_EQ(imageRepeatCount(m, false), 7);
    m.playMode = 1;
    // Modes 1 and 2 play once. Only the low two bits of the play mode decide, so 0x06 counts as
    // mode 2, and mode 3 keeps the count.
    EXPECT_EQ(imageRepeatCount(m, false), 1);
    m.playMode = 0x06;  // mode 2 with a flag
    EXPECT_EQ(imageRepeatCount(m, false), 1);
    EXPECT_EQ(imageRepeatCount(m, true), 7);  // built-in macros play as mode 0
    m.playMode = 3;
    EXPECT_EQ(imageRepeatCount(m, false), 7);
}

TEST(MacroImage, ShortRepeatingMacrosAreRepeatedFortyDivTTimes) {
    Macro m = macroOf({ev(kKindMove, kActionMoveXPosYPos, 4, 1, 1), ev(kKindLed, kActionLed0, 4)},
                      2);
    // T = 1 + 8 = 9: four copies in all.
    EXPECT_TRUE(expandShortRepeatingMacro(m));
    // T is one plus the sum of the delays, and the macro is copied 40 div T times: 40 div 9 = 4
    // copies of two events.
    EXPECT_EQ(m.eventCount, 8);
    // Every copied move counts, but ledCount stays 1 because later copies of the LED event become
    // pauses.
    EXPECT_EQ(m.moveCount, 4);
    EXPECT_EQ(m.ledCount, 1);
    EXPECT_EQ(m.kind[3], kKindPause);  // the LED copy became a pause
    EXPECT_EQ(m.action[3], kActionLed0);
    EXPECT_EQ(m.delayAfter[3], 4);
    EXPECT_EQ(m.kind[2], kKindMove);

    Macro flagged = macroOf({ev(0x04, kActionPress, 1)}, 2 | 8);
    EXPECT_FALSE(expandShortRepeatingMacro(flagged));  // the whole byte must be 2
    Macro slow = macroOf({ev(0x04, kActionPress, 20)}, 2);
    EXPECT_FALSE(expandShortRepeatingMacro(slow));  // 40 div 21 = 1
    EXPECT_EQ(slow.eventCount, 1);
    Macro two = macroOf({ev(0x04, kActionPress, 18)}, 2);
    EXPECT_TRUE(expandShortRepeatingMacro(two));  // 40 div 19 = 2
    EXPECT_EQ(two.eventCount, 2);

    Macro many;
    many.playMode = 2;
    for (int i = 0; i < 100; ++i) {
        appendEvent(many, ev(0x04, kActionPress, 0));
    }
    // 40 copies of 100 events would make 4000; copying stops at 180 events.
    EXPECT_TRUE(expandShortRepeatingMacro(many));  // T = 1: 40 copies, stopped at 180
    EXPECT_EQ(many.eventCount, 180);
}

TEST(MacroImage, CountersThatDisagreeWithTheEventsNeverWritePastTheImage) {
    Macro m;
    // eventCount claims 180 six-byte moves with 10000 ms delays, while moveCount stays 0 and
    // ledCount exceeds the blocks; the image must still end at the size macroSize gives, without
    // stopping.
    m.eventCount = 180;
    for (std::size_t i = 0; i < kMaxEvents; ++i) {
        m.kind[i] = kKindMove;  // 6 bytes each, but no move is counted
        m.action[i] = kActionMoveXPosYPos;
        m.delayAfter[i] = 10000;
    }
    m.ledCount = 200;  // more blocks than the record holds
    const MacroImage image = MacroImage::encode(m, 1, 0x400, false);
    EXPECT_EQ(image.bytes.size(), macroSize(m, 1));
    EXPECT_FALSE(image.stopped);
}

TEST(MacroImage, RecoilAdjustmentStepsTheVerticalMovesWithinZeroToThirty) {
    struct Case {
        std::uint16_t y;
        int direction;
        std::uint16_t expected;
    };
    // Direction 1 steps y up and 0 steps it down, held within 0 to 30, and the macro's own value2
    // is changed.
    for (const Case c : {Case{30, 1, 30}, Case{0, 0, 0}, Case{10, 1, 11}, Case{10, 0, 9}}) {
        Macro m = macroOf({ev(kKindMove, kActionMoveXPosYPos, 300, 2, c.y), ev(0x04, kActionPress, 0)});
        const auto bytes = encodeRecoilAdjustment(m, c.direction, 1, 16);
        EXPECT_EQ(m.value2[0], c.expected);
        // The 300 ms delay appears as 127 with no extra pause row. The key row is 0x81: the press
        // bit over a zero delay counted as 1.
        EXPECT_EQ(bytes, (Bytes{0x01, 0x00, 127, 0xF6, 0x02, 0x00,
                                static_cast<std::uint8_t>(c.expected), 0x00, 0x81, 0x04, 0, 0, 0,
                                0, 0, 0}));
    }
    // What does not fit is dropped; a size of 0 sends nothing.
    Macro m = macroOf({ev(kKindMove, kActionMoveXPosYPos, 1, 2, 3)});
    // A size of 4 keeps only the repeat count and the first two bytes of the move row.
    EXPECT_EQ(encodeRecoilAdjustment(m, 1, 1, 4), (Bytes{0x01, 0x00, 0x01, 0xF6}));
    EXPECT_TRUE(encodeRecoilAdjustment(m, 1, 1, 0).empty());
}

TEST(MacroDirectoryEntry, PlayingFlagsConsumerUsageAndCount) {
    Macro m;
    m.optionA = 1;
    m.optionB = 10;
    struct Case {
        std::uint8_t playMode;
        int button;
        std::uint8_t b1High, b6High, b7High;
    };
    // Read as flags: mode 1 sets 0x80 in byte 6 and mode 2 sets 0x80 in byte 1; bit 2 of the play
    // mode sets 0x40 in byte 6 and bit 3 sets 0x40 in byte 7; buttons 13 and 14 get none of them.
    const Case cases[] = {
        {0x00, 1, 0x00, 0x00, 0x00}, {0x04, 1, 0x00, 0x40, 0x00}, {0x07, 1, 0x00, 0x40, 0x00},
        {0x01, 1, 0x00, 0x80, 0x00}, {0x09, 1, 0x00, 0x80, 0x40}, {0x02, 1, 0x80, 0x00, 0x00},
        {0x0A, 12, 0x80, 0x00, 0x40}, {0x0A, 13, 0x00, 0x00, 0x00}, {0x05, 14, 0x00, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        m.playMode = c.playMode;
        const auto e = MacroDirectoryEntry::make(3, c.button, 300, 0x1234, 200, &m);
        SCOPED_TRACE(testing::Message() << int(c.playMode) << " on " << c.button);
        EXPECT_EQ(e.bytes[0], 3);
        // Byte 1 keeps the low seven bits of the count argument, so 200 gives 0x48. Bytes 5-6 hold
        // the address 0x1234 low byte first, with the high byte cut to six bits.
        EXPECT_EQ(e.bytes[1], (200 & 0x7F) | c.b1High);
        EXPECT_EQ(e.bytes[2], 0xFF);
        EXPECT_EQ(e.bytes[5], 0x34);
        EXPECT_EQ(e.bytes[6], (0x12 & 0x3F) | c.b6High);
        // optionA fills byte 7, and optionB appears as 0x80 | 10 in byte 8.
        EXPECT_EQ(e.bytes[7], 1 | c.b7High);
        EXPECT_EQ(e.bytes[8], 0x8A);
        EXPECT_EQ(e.bytes[9], 0);
    }
    const auto consumer = MacroDirectoryEntry::make(0, 4, 26, 0x400, 0, nullptr);
    // Code 26 gives consumer usage 0xE9 in byte 3 and the address 0x400 in bytes 5-6, with no
    // macro fields.
    EXPECT_EQ(consumer.bytes, (std::array<std::uint8_t, 10>{0, 0, 0xFF, 0xE9, 0x00, 0x00, 0x04, 0, 0, 0}));
    // Code 33 maps to 0xB7, while 22 and 34 map to no usage.
    EXPECT_EQ(consumerUsageOf(33), 0xB7);
    EXPECT_EQ(consumerUsageOf(22), 0);
    EXPECT_EQ(consumerUsageOf(34), 0);
}

}  // namespace
}  // namespace gm

/*
 * Tests the editing rules of a Macro record. insertEvent gives each new event its kind's default
 * values and raises that kind's counter, while the per-kind limits and the slot limit refuse an
 * edit without touching the record, and deleteEvent clears the slot it frees. LED and FB events
 * each own a block, indexed by value1 in event order, so inserting and deleting shift the blocks
 * along with the events. normalizeMacro repairs a record as a file may deliver it and reports
 * whether it changed anything. Name truncation and the CPI level table are checked too.
 */
#include "macro/macro.h"

#include <memory>

#include <gtest/gtest.h>

namespace gm {
namespace {

// A block whose bytes tell it apart from the others.
LedStepBlock markedBlock(std::uint8_t mark) {
    LedStepBlock b;
    b.bytes[0] = 1;
    b.bytes[4] = mark;
    return b;
}

TEST(MacroEvents, NewEventsGetTheValuesOfTheirKind) {
    struct Case {
        std::uint8_t kind, action;
        MacroEvent expected;
        // Pointer to the Macro counter the kind should raise, or null for kinds with no counter.
        std::uint16_t Macro::*counter;
    };
    const Case cases[] = {
        {kKindMove, kActionMoveXNegYNeg, {kKindMove, 3, 0, 10, 1}, &Macro::moveCount},
        {kKindCpi, kActionSetCpi, {kKindCpi, 9, 4, 0, 1}, &Macro::cpiCount},
        {kKindCpi, kActionRestoreCpi, {kKindCpi, 10, 4, 0, 1}, &Macro::cpiCount},
        {kKindF7, 0, {kKindF7, 0, 1, 0, 1}, &Macro::countF7},
        {kKindFA, 0, {kKindFA, 0, 387, 0, 1}, &Macro::countFA},
        {kKindPause, 0, {kKindPause, 0, 0, 0, 1}, nullptr},
        {kKindLeftButton, kActionPress, {kKindLeftButton, 1, 0, 0, 1}, nullptr},
        {kKindMiddleButton, kActionRelease, {kKindMiddleButton, 2, 0, 0, 1}, nullptr},
        {0x04, kActionPress, {0x04, 1, 0, 0, 1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Macro m;
        ASSERT_EQ(insertEvent(m, 0, c.kind, c.action), EventEditResult::Done);
        EXPECT_EQ(m.eventCount, 1);
        EXPECT_EQ(eventAt(m, 0), c.expected);
        if (c.counter) {
            EXPECT_EQ(m.*c.counter, 1);
        }
    }

    Macro led;
    ASSERT_EQ(insertEvent(led, 0, kKindLed, kActionLed1), EventEditResult::Done);
    EXPECT_EQ(eventAt(led, 0), (MacroEvent{kKindLed, kActionLed1, 0, 0, 1}));
    EXPECT_EQ(led.ledCount, 1);
    // A new LED event gets a fresh forNewLedEvent block, which has one step and bytes 4 and 6 set.
    EXPECT_EQ(led.ledBlocks[0], LedStepBlock::forNewLedEvent());
    EXPECT_EQ(led.ledBlocks[0].bytes[0], 1);
    EXPECT_EQ(led.ledBlocks[0].bytes[4], 1);
    EXPECT_EQ(led.ledBlocks[0].bytes[6], 10);

    Macro aux;
    // FB events take their blocks from auxBlocks and count in countFB, not in ledCount.
    ASSERT_EQ(insertEvent(aux, 0, kKindFB, 0), EventEditResult::Done);
    EXPECT_EQ(aux.countFB, 1);
    EXPECT_EQ(aux.auxBlocks[0].bytes[0], 1);
    EXPECT_EQ(aux.auxBlocks[0], LedStepBlock::forNewAuxEvent());
}

TEST(MacroEvents, InsertPlacesAndShiftsEvents) {
    Macro m;
    appendEvent(m, {0x04, 1, 0, 0, 10});
    appendEvent(m, {0x04, 2, 0, 0, 20});
    appendEvent(m, {0x05, 1, 0, 0, 30});
    // Position 1 puts the pause after event 0 and moves the later two events up one slot, keeping
    // their delays.
    ASSERT_EQ(insertEvent(m, 1, kKindPause, 0), EventEditResult::Done);
    EXPECT_EQ(m.eventCount, 4);
    EXPECT_EQ(eventAt(m, 0).delayAfter, 10);
    EXPECT_EQ(eventAt(m, 1), (MacroEvent{kKindPause, 0, 0, 0, 1}));
    EXPECT_EQ(eventAt(m, 2).delayAfter, 20);
    EXPECT_EQ(eventAt(m, 3).delayAfter, 30);

    // Positions outside 0 .. eventCount land at the ends.
    insertEvent(m, 99, kKindLeftButton, 1);
    // 99 is past eventCount 4, so the event lands at the end, slot 4.
    EXPECT_EQ(m.kind[4], kKindLeftButton);
    // A negative position lands at slot 0.
    insertEvent(m, -3, kKindRightButton, 1);
    EXPECT_EQ(m.kind[0], kKindRightButton);
    EXPECT_EQ(m.eventCount, 6);
}

TEST(MacroEvents, LimitsRefuseWithoutChange) {
    auto m = std::make_unique<Macro>();
    // Fifty moves reach the move limit, so the fifty-first is refused below.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(insertEvent(*m, 0, kKindMove, kActionMoveXPosYPos), EventEditResult::Done);
    }
    Macro before = *m;
    EXPECT_EQ(insertEvent(*m, 0, kKindMove, kActionMoveXPosYPos), EventEditResult::KindAtLimit);
    EXPECT_EQ(*m, before);
    // Other kinds still go in up to their own limits.
    for (std::uint8_t kind : {kKindCpi, kKindF7, kKindFA, kKindLed, kKindFB}) {
        // Five events of each of these kinds fit, and the sixth is refused with KindAtLimit.
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(insertEvent(*m, 0, kind, 0), EventEditResult::Done);
        }
        before = *m;
        EXPECT_EQ(insertEvent(*m, 0, kind, 0), EventEditResult::KindAtLimit) << int(kind);
        EXPECT_EQ(*m, before);
    }
    // Pauses have no counter, so they can fill every remaining slot up to kMaxEvents.
    while (m->eventCount < kMaxEvents) {
        ASSERT_EQ(insertEvent(*m, 0, kKindPause, 0), EventEditResult::Done);
    }
    before = *m;
    // With every slot used, even a key event, which has no kind limit, is refused.
    EXPECT_EQ(insertEvent(*m, 0, 0x04, 1), EventEditResult::TooManyEvents);
    EXPECT_EQ(*m, before);
}

class BlockEvents : public testing::TestWithParam<std::uint8_t> {
protected:
    std::array<LedStepBlock, kMaxBlocks>& blocks(Macro& m) {
        // Runs each test over both block-owning kinds: LED events use ledBlocks and FB events use
        // auxBlocks.
        return GetParam() == kKindLed ? m.ledBlocks : m.auxBlocks;
    }
    std::uint8_t used(const Macro& m) { return GetParam() == kKindLed ? m.ledCount : m.countFB; }
};

TEST_P(BlockEvents, BlocksFollowEventOrderOnInsertAndDelete) {
    const std::uint8_t kind = GetParam();
    Macro m;
    // appendEvent leaves value1 at 0 for all three block events. The insert below renumbers every
    // block event by its order.
    for (std::uint8_t i = 0; i < 3; ++i) {
        appendEvent(m, {kKindPause, 0, 0, 0, 5});
        appendEvent(m, {kind, 13, 0, 0, 5});
        blocks(m)[i] = markedBlock(static_cast<std::uint8_t>(0xA0 + i));
    }
    // Events: P L0 P L1 P L2. A new one between L0 and L1 takes block 1.
    ASSERT_EQ(insertEvent(m, 2, kind, 13), EventEditResult::Done);
    // The block events are now numbered 0 to 3 in order, and blocks 1 and 2 have moved up to 2 and
    // 3 to free block 1.
    EXPECT_EQ(used(m), 4);
    EXPECT_EQ(m.value1[1], 0);
    EXPECT_EQ(m.value1[2], 1);
    EXPECT_EQ(m.value1[4], 2);
    EXPECT_EQ(m.value1[6], 3);
    EXPECT_EQ(blocks(m)[0].bytes[4], 0xA0);
    EXPECT_EQ(blocks(m)[2].bytes[4], 0xA1);
    EXPECT_EQ(blocks(m)[3].bytes[4], 0xA2);

    // Deleting the new one puts everything back; the freed last block is cleared.
    ASSERT_EQ(deleteEvent(m, 2), EventEditResult::Done);
    EXPECT_EQ(used(m), 3);
    EXPECT_EQ(m.value1[3], 1);
    EXPECT_EQ(m.value1[5], 2);
    EXPECT_EQ(blocks(m)[1].bytes[4], 0xA1);
    EXPECT_EQ(blocks(m)[2].bytes[4], 0xA2);
    // The block slot left over by the shift is reset, so no stale steps remain in it.
    EXPECT_EQ(blocks(m)[3], LedStepBlock{});

    // Deleting the middle one moves the third block into the second place.
    ASSERT_EQ(deleteEvent(m, 3), EventEditResult::Done);
    EXPECT_EQ(used(m), 2);
    EXPECT_EQ(m.kind[4], kind);
    // The third block event moved down to slot 4 and takes index 1, together with the content of
    // its block.
    EXPECT_EQ(m.value1[4], 1);
    EXPECT_EQ(blocks(m)[1].bytes[4], 0xA2);
    EXPECT_EQ(blocks(m)[2], LedStepBlock{});

    // An event inserted before all others takes block 0.
    insertEvent(m, 0, kind, 13);
    // The new first event takes index 0, which pushes the old block 0 (mark 0xA0) to block 1.
    EXPECT_EQ(m.value1[0], 0);
    EXPECT_EQ(blocks(m)[1].bytes[4], 0xA0);
}

INSTANTIATE_TEST_SUITE_P(LedAndAux, BlockEvents, testing::Values(kKindLed, kKindFB));

TEST(MacroEvents, DeleteClearsTheFreedSlotAndCounters) {
    Macro m;
    appendEvent(m, {0x04, 1, 0, 0, 300});
    insertEvent(m, 1, kKindMove, kActionMoveXNegYPos);
    // Setting a delay on the move shows that delete clears the slot, not just the count.
    m.delayAfter[1] = 77;
    ASSERT_EQ(deleteEvent(m, 1), EventEditResult::Done);
    EXPECT_EQ(m.eventCount, 1);
    EXPECT_EQ(m.moveCount, 0);
    EXPECT_EQ(eventAt(m, 1), MacroEvent{});

    ASSERT_EQ(deleteEvent(m, 0), EventEditResult::Done);
    EXPECT_EQ(m.eventCount, 0);
    EXPECT_EQ(eventAt(m, 0), MacroEvent{});
    // Deleting at or past eventCount, or at a negative position, is refused.
    EXPECT_EQ(deleteEvent(m, 0), EventEditResult::NoSuchEvent);
    EXPECT_EQ(deleteEvent(m, -1), EventEditResult::NoSuchEvent);
    // Once every event is deleted, the record equals a fresh one, counters included.
    EXPECT_EQ(m, Macro{});
}

TEST(MacroEvents, EditsStayInsideTheTablesOfABrokenRecord) {
    // What an unchecked record could claim: the edits must neither crash nor write past
    // the slots and blocks.
    Macro m;
    m.eventCount = 400;
    m.ledCount = 200;
    m.kind[179] = kKindLed;
    m.value1[179] = 900;
    EXPECT_EQ(insertEvent(m, 0, kKindPause, 0), EventEditResult::TooManyEvents);
    // eventCount is taken as at most the slot count, so deleting the last slot leaves 179, and
    // block index 900 must not crash the shift.
    EXPECT_EQ(deleteEvent(m, 179), EventEditResult::Done);
    EXPECT_EQ(m.eventCount, 179);
}

TEST(MacroNormalize, RepairsWhatAFileCanGetWrong) {
    Macro good;
    setMacroName(good, u"ok");
    appendEvent(good, {0x04, 1, 0, 0, 5});
    insertEvent(good, 1, kKindLed, kActionLed0);
    insertEvent(good, 2, kKindMove, kActionMoveXPosYNeg);
    Macro copy = good;
    // A record built through the edit functions is already valid, so normalizeMacro returns false
    // and changes nothing.
    EXPECT_FALSE(normalizeMacro(copy));
    EXPECT_EQ(copy, good);

    Macro m;
    m.name.fill(u'x');                 // no terminator
    m.eventCount = 400;                // more than the slots
    m.moveCount = 3;                   // the events say otherwise
    m.ledCount = 9;
    for (std::size_t i = 0; i < kMaxEvents; ++i) {
        m.kind[i] = kKindMove;
        m.delayAfter[i] = static_cast<std::uint16_t>(i);
    }
    for (std::size_t i = 0; i < 8; ++i) {  // eight LED events, the first with block 7
        m.kind[100 + i] = kKindLed;
        // Event 100 points at block 7, past kMaxBlocks. The others point at blocks 3, 1, 4, 2, 0,
        // 3 and 1, from i * 3 % 5.
        m.value1[100 + i] = i == 0 ? 7 : static_cast<std::uint16_t>(i * 3 % 5);
    }
    m.ledBlocks[2].bytes[0] = 200;
    m.auxBlocks[4].bytes[0] = 17;

    EXPECT_TRUE(normalizeMacro(m));
    EXPECT_EQ(macroName(m), std::u16string(29, u'x'));
    EXPECT_EQ(m.name[29], u'\0');
    EXPECT_EQ(m.eventCount, kMaxEvents);
    // moveCount is recounted from the events rather than trusted.
    EXPECT_EQ(m.moveCount, kMaxMoves);
    EXPECT_EQ(m.kind[49], kKindMove);
    // Moves past the 50th become pauses that keep their delay, here 50.
    EXPECT_EQ(eventAt(m, 50), (MacroEvent{kKindPause, 0, 0, 0, 50}));  // past the move limit
    // An LED event with an impossible block index becomes a pause as well.
    EXPECT_EQ(eventAt(m, 100), (MacroEvent{kKindPause, 0, 0, 0, 100}));  // block 7
    // The remaining LED events get block indices 0 to 4 in event order, whatever indices they held
    // before.
    EXPECT_EQ(m.ledCount, 5);
    for (std::uint16_t k = 0; k < 5; ++k) {
        EXPECT_EQ(m.kind[101 + k], kKindLed);
        EXPECT_EQ(m.value1[101 + k], k);
    }
    EXPECT_EQ(m.kind[106], kKindPause);  // a sixth LED event has no block
    EXPECT_EQ(m.kind[107], kKindPause);
    // Step counts above kMaxLedSteps are capped in both the LED blocks and the aux blocks.
    EXPECT_EQ(m.ledBlocks[2].bytes[0], kMaxLedSteps);
    EXPECT_EQ(m.auxBlocks[4].bytes[0], kMaxLedSteps);
    // Running normalizeMacro again finds nothing to repair.
    EXPECT_FALSE(normalizeMacro(m));
}

TEST(MacroName, KeepsAtMost29UnitsAndTheTerminator) {
    Macro m;
    setMacroName(m, std::u16string(40, u'名'));
    EXPECT_EQ(macroName(m), std::u16string(29, u'名'));
    EXPECT_EQ(m.name[29], u'\0');
    setMacroName(m, u"AB");
    EXPECT_EQ(macroName(m), u"AB");
    // A shorter name is terminated right after its last unit.
    EXPECT_EQ(m.name[2], u'\0');
}

TEST(MacroCpi, LevelsAndTheirValues) {
    // Levels 1 to 15 map to the listed values, and some levels share a value. Level 0, level 16
    // and anything higher fall back to 800.
    const std::pair<int, int> cases[] = {{1, 200}, {2, 400}, {3, 600}, {4, 800}, {5, 1000},
                                         {6, 1200}, {7, 1600}, {8, 1600}, {9, 2000}, {10, 2000},
                                         {11, 2400}, {12, 2400}, {13, 3200}, {14, 4000},
                                         {15, 4800}, {0, 800}, {16, 800}, {999, 800}};
    for (const auto& [level, cpi] : cases) {
        EXPECT_EQ(cpiForLevel(static_cast<std::uint16_t>(level)), cpi) << level;
    }
}

}  // namespace
}  // namespace gm

/*
 * Edits a Macro record whose events live in parallel per-slot arrays, while per-kind counters and,
 * for LED and 0xFB events, separate arrays of step blocks must stay in step with them. Insert and
 * delete shift the slots and keep each block event's value1 pointing at its own block;
 * normalizeMacro rebuilds the counters and block indices from the events. Name, event access and
 * CPI level helpers round it out.
 */
#include "macro/macro.h"

#include <algorithm>

namespace gm {

namespace {

bool isBlockKind(std::uint8_t kind) {
    return kind == kKindLed || kind == kKindFB;
}

std::array<LedStepBlock, kMaxBlocks>& blocksOf(Macro& macro, std::uint8_t kind) {
    return kind == kKindLed ? macro.ledBlocks : macro.auxBlocks;
}

std::uint8_t& blockCounter(Macro& macro, std::uint8_t kind) {
    return kind == kKindLed ? macro.ledCount : macro.countFB;
}

// Kinds without a 16-bit counter, the two block kinds included, get nullptr.
std::uint16_t* wideCounter(Macro& macro, std::uint8_t kind) {
    switch (kind) {
    case kKindMove: return &macro.moveCount;
    case kKindF7: return &macro.countF7;
    case kKindCpi: return &macro.cpiCount;
    case kKindFA: return &macro.countFA;
    default: return nullptr;
    }
}

// The number of slots that hold events, whatever the record claims.
std::size_t usedSlots(const Macro& macro) {
    return std::min<std::size_t>(macro.eventCount, kMaxEvents);
}

// Only the per-event arrays move; blocks are shifted separately by the callers.
void moveSlot(Macro& macro, std::size_t from, std::size_t to) {
    macro.kind[to] = macro.kind[from];
    macro.action[to] = macro.action[from];
    macro.value1[to] = macro.value1[from];
    macro.value2[to] = macro.value2[from];
    macro.delayAfter[to] = macro.delayAfter[from];
}

void clearSlot(Macro& macro, std::size_t index) {
    setEventAt(macro, index, MacroEvent{});
}

// delayAfter is kept, so the pause holds the event's place and its delay.
void turnIntoPause(Macro& macro, std::size_t index) {
    macro.kind[index] = kKindPause;
    macro.action[index] = 0;
    macro.value1[index] = 0;
    macro.value2[index] = 0;
}

// kNewEventDelay for every kind; kinds not listed keep zero values.
MacroEvent newEventValues(std::uint8_t kind, std::uint8_t action) {
    MacroEvent e;
    e.kind = kind;
    e.action = action;
    e.delayAfter = kNewEventDelay;
    switch (kind) {
    case kKindMove: e.value2 = 10; break;
    case kKindCpi: e.value1 = 4; break;  // 800 CPI
    case kKindF7: e.value1 = 1; break;
    case kKindFA: e.value1 = 387; break;
    default: break;
    }
    return e;
}

}  // namespace

std::u16string macroName(const Macro& macro) {
    std::size_t n = 0;
    // The stored name need not be NUL-terminated: reading stops at kMaxMacroNameLength units.
    while (n < kMaxMacroNameLength && macro.name[n] != u'\0') {
        ++n;
    }
    return std::u16string(macro.name.data(), n);
}

void setMacroName(Macro& macro, std::u16string_view name) {
    // The whole buffer is zeroed first, so a shorter name leaves no tail of the old one; longer
    // names are cut at kMaxMacroNameLength.
    macro.name.fill(u'\0');
    const std::size_t n = std::min(name.size(), kMaxMacroNameLength);
    std::copy_n(name.begin(), n, macro.name.begin());
}

MacroEvent eventAt(const Macro& macro, std::size_t index) {
    // Only capacity is checked, not eventCount: a slot past the last event reads as whatever it
    // holds, and an index beyond capacity gives a default event.
    if (index >= kMaxEvents) {
        return {};
    }
    return {macro.kind[index], macro.action[index], macro.value1[index], macro.value2[index],
            macro.delayAfter[index]};
}

void setEventAt(Macro& macro, std::size_t index, const MacroEvent& event) {
    if (index >= kMaxEvents) {
        return;
    }
    macro.kind[index] = event.kind;
    macro.action[index] = event.action;
    macro.value1[index] = event.value1;
    macro.value2[index] = event.value2;
    macro.delayAfter[index] = event.delayAfter;
}

// A limit of 0 means the kind is not counted, and insertEvent then applies no per-kind limit.
std::uint16_t kindLimit(std::uint8_t kind) {
    switch (kind) {
    case kKindMove: return kMaxMoves;
    case kKindF7:
    case kKindCpi:
    case kKindFA: return kMaxSpecialEvents;
    case kKindLed:
    case kKindFB: return kMaxBlocks;
    default: return 0;
    }
}

std::uint16_t kindCount(const Macro& macro, std::uint8_t kind) {
    switch (kind) {
    case kKindMove: return macro.moveCount;
    case kKindF7: return macro.countF7;
    case kKindCpi: return macro.cpiCount;
    case kKindFA: return macro.countFA;
    case kKindLed: return macro.ledCount;
    case kKindFB: return macro.countFB;
    default: return 0;
    }
}

EventEditResult insertEvent(Macro& macro, int position, std::uint8_t kind, std::uint8_t action) {
    return insertEvent(macro, position, newEventValues(kind, action));
}

// Both limits are checked before anything changes, so a refused insert leaves the macro untouched.
EventEditResult insertEvent(Macro& macro, int position, const MacroEvent& event) {
    if (macro.eventCount >= kMaxEvents) {
        return EventEditResult::TooManyEvents;
    }
    const std::uint16_t limit = kindLimit(event.kind);
    if (limit != 0 && kindCount(macro, event.kind) >= limit) {
        return EventEditResult::KindAtLimit;
    }
    const std::size_t count = macro.eventCount;
    // position is clamped to 0 .. count: -1 inserts first, anything past the end appends.
    const std::size_t p = static_cast<std::size_t>(std::clamp<long>(position, 0, static_cast<long>(count)));
    MacroEvent e = event;

    if (isBlockKind(event.kind)) {
        // Blocks are kept in event order: the new event takes the place after the block
        // of the nearest event of its kind before it, and the later blocks move up.
        std::uint8_t& used = blockCounter(macro, event.kind);
        auto& blocks = blocksOf(macro, event.kind);
        std::size_t k = 0;
        // Scans backwards from the insert point; if no earlier event of this kind exists, k stays
        // 0.
        for (std::size_t i = p; i-- > 0;) {
            if (macro.kind[i] == event.kind) {
                k = macro.value1[i] == 255 ? 0 : macro.value1[i] + 1u;
                break;
            }
        }
        // Example: events Led(0), Key, Led(1) with used 2; inserting an LED at 2 finds Led(0), so
        // k = 1. The later Led becomes Led(2), block 1 moves to 2, the new block goes to 1 and the
        // new event gets value1 1.
        k = std::min<std::size_t>(k, used);
        // Later events of this kind point one block further on, since their blocks move up by one.
        for (std::size_t i = p; i < count; ++i) {
            if (macro.kind[i] == event.kind) {
                ++macro.value1[i];
            }
        }
        for (std::size_t j = used; j > k; --j) {
            blocks[j] = blocks[j - 1];
        }
        blocks[k] = event.kind == kKindLed ? LedStepBlock::forNewLedEvent()
                                           : LedStepBlock::forNewAuxEvent();
        ++used;
        e.value1 = static_cast<std::uint16_t>(k);
    } else if (std::uint16_t* counter = wideCounter(macro, event.kind)) {
        ++*counter;
    }

    // Slots are moved from the end backwards so no event is overwritten before it is copied.
    for (std::size_t i = count; i > p; --i) {
        moveSlot(macro, i - 1, i);
    }
    setEventAt(macro, p, e);
    ++macro.eventCount;
    return EventEditResult::Done;
}

EventEditResult appendEvent(Macro& macro, const MacroEvent& event) {
    return insertEvent(macro, macro.eventCount, event);
}

EventEditResult deleteEvent(Macro& macro, int index) {
    // usedSlots guards against an eventCount above capacity in the record.
    const std::size_t count = usedSlots(macro);
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        return EventEditResult::NoSuchEvent;
    }
    const auto d = static_cast<std::size_t>(index);
    const std::uint8_t kind = macro.kind[d];

    if (isBlockKind(kind)) {
        std::uint8_t& used = blockCounter(macro, kind);
        auto& blocks = blocksOf(macro, kind);
        const std::size_t inUse = std::min<std::size_t>(used, kMaxBlocks);
        const std::size_t k = macro.value1[d];
        // Later events of this kind drop one block index, matching the blocks moved down below; an
        // index already 0 stays 0.
        for (std::size_t i = d + 1; i < count; ++i) {
            if (macro.kind[i] == kind && macro.value1[i] > 0) {
                --macro.value1[i];
            }
        }
        if (inUse > 0) {
            for (std::size_t j = k; j + 1 < inUse; ++j) {
                blocks[j] = blocks[j + 1];
            }
            // The last block in use is cleared after the shift so no stale copy stays past the new
            // count.
            blocks[inUse - 1] = LedStepBlock{};
        }
        // Counters never go below 0, even when the record's counter disagrees with its events.
        if (used > 0) {
            --used;
        }
    } else if (std::uint16_t* counter = wideCounter(macro, kind)) {
        if (*counter > 0) {
            --*counter;
        }
    }

    for (std::size_t i = d; i + 1 < count; ++i) {
        moveSlot(macro, i + 1, i);
    }
    // The freed last slot is reset to a default event, and the count is written from usedSlots, so
    // an oversized count also ends corrected.
    clearSlot(macro, count - 1);
    macro.eventCount = static_cast<std::uint16_t>(count - 1);
    return EventEditResult::Done;
}

bool normalizeMacro(Macro& macro) {
    // The copy taken first lets the return value say whether anything changed.
    const Macro before = macro;

    macro.name[kMacroNameUnits - 1] = u'\0';
    macro.eventCount = static_cast<std::uint16_t>(usedSlots(macro));
    // All counters are rebuilt from the events rather than trusted.
    macro.moveCount = macro.countF7 = macro.cpiCount = macro.countFA = 0;
    macro.ledCount = macro.countFB = 0;
    for (std::size_t i = 0; i < macro.eventCount; ++i) {
        const std::uint8_t kind = macro.kind[i];
        const std::uint16_t limit = kindLimit(kind);
        if (limit == 0) {
            continue;
        }
        // An event beyond its kind's limit, or a block event pointing past the block array,
        // becomes a pause instead of being removed, so the slots do not shift.
        if (kindCount(macro, kind) >= limit || (isBlockKind(kind) && macro.value1[i] >= kMaxBlocks)) {
            turnIntoPause(macro, i);
            continue;
        }
        if (isBlockKind(kind)) {
            std::uint8_t& used = blockCounter(macro, kind);
            // Block events are renumbered 0, 1, 2 ... in event order.
            macro.value1[i] = used;
            ++used;
        } else {
            ++*wideCounter(macro, kind);
        }
    }
    for (auto* blocks : {&macro.ledBlocks, &macro.auxBlocks}) {
        for (auto& block : *blocks) {
            // Step counts above kMaxLedSteps are cut to 16 in every block, used or not.
            block.bytes[0] = std::min(block.bytes[0], kMaxLedSteps);
        }
    }
    return !(macro == before);
}

int cpiForLevel(std::uint16_t level) {
    switch (level) {
    case 1: return 200;
    case 2: return 400;
    case 3: return 600;
    case 5: return 1000;
    case 6: return 1200;
    case 7:
    case 8: return 1600;
    case 9:
    case 10: return 2000;
    case 11:
    case 12: return 2400;
    case 13: return 3200;
    case 14: return 4000;
    case 15: return 4800;
    // Levels not listed, 0, 4 and anything above 15, give 800.
    default: return 800;
    }
}

}  // namespace gm

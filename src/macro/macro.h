#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "macro/led_step_block.h"
#include "macro/macro_event.h"

namespace gm {

inline constexpr std::size_t kMacroNameUnits = 30;      // 29 code units + NUL
inline constexpr std::size_t kMaxMacroNameLength = 29;
inline constexpr std::uint16_t kMaxEvents = 180;
inline constexpr std::uint16_t kMaxMoves = 50;
inline constexpr std::uint16_t kMaxSpecialEvents = 5;   // each of 0xF7, CPI, 0xFA
inline constexpr std::uint8_t kMaxBlocks = 5;           // LED and 0xFB blocks
inline constexpr std::uint16_t kNewEventDelay = 1;

// One macro. The fields are in the order of the macro file line; 16-bit fields are
// unsigned. Slots at and beyond eventCount are kept zero by the editing functions.
struct Macro {
    std::array<char16_t, kMacroNameUnits> name{};
    std::uint8_t playMode = 0;      // bits 0-1 playback mode, bits 2-7 carried unchanged
    std::uint16_t repeatCount = 0;
    std::uint16_t eventCount = 0;
    std::uint16_t moveCount = 0;    // events of kind 0xF6
    std::uint16_t countF7 = 0;
    std::uint16_t cpiCount = 0;     // events of kind 0xF8
    std::uint16_t countFA = 0;
    std::uint8_t ledCount = 0;      // events of kind 0xF9 = ledBlocks in use
    std::uint8_t countFB = 0;       // events of kind 0xFB = auxBlocks in use
    std::uint8_t optionA = 0;
    std::uint8_t optionB = 0;
    std::array<std::uint8_t, 4> reserved{};
    std::array<std::uint8_t, kMaxEvents> action{};
    std::array<std::uint8_t, kMaxEvents> kind{};
    std::array<std::uint16_t, kMaxEvents> value1{};
    std::array<std::uint16_t, kMaxEvents> value2{};
    std::array<std::uint16_t, kMaxEvents> delayAfter{};
    std::array<LedStepBlock, kMaxBlocks> ledBlocks{};
    std::array<LedStepBlock, kMaxBlocks> auxBlocks{};  // not stored in macro files

    bool operator==(const Macro&) const = default;
};

// What an edit of the event list did.
enum class EventEditResult {
    Done,
    TooManyEvents,  // 180 events already ("More than limit!")
    KindAtLimit,    // the kind's counter is at its limit ("Error!")
    NoSuchEvent,    // deletion outside the events
};

// The name up to its terminator (at most 29 code units).
std::u16string macroName(const Macro& macro);
// Zero-fills the name field and stores at most 29 code units of the text.
void setMacroName(Macro& macro, std::u16string_view name);

MacroEvent eventAt(const Macro& macro, std::size_t index);
// Overwrites the kind, action, values and delay of an existing slot; counters and blocks
// are not touched (for kinds without a counter, and for changing values in place).
void setEventAt(Macro& macro, std::size_t index, const MacroEvent& event);

// The counter limit of a kind, or 0 for kinds that are not counted.
std::uint16_t kindLimit(std::uint8_t kind);
// The current value of a kind's counter (0 for kinds that are not counted).
std::uint16_t kindCount(const Macro& macro, std::uint8_t kind);

// Inserts a new event of the kind with the values a new event of that kind gets
// (move: 0 and 10; CPI: level 4; 0xF7: 1; 0xFA: 387; LED and 0xFB: a new block;
// otherwise 0), delay 1. The position is clamped to 0 .. eventCount.
EventEditResult insertEvent(Macro& macro, int position, std::uint8_t kind, std::uint8_t action);
// Inserts an event with the given values and delay. For LED and 0xFB events value1 is
// replaced by the index of the block allocated for it (a new default block), which the
// caller may fill afterwards.
EventEditResult insertEvent(Macro& macro, int position, const MacroEvent& event);
// Inserts at the end; for building a macro from a list of events.
EventEditResult appendEvent(Macro& macro, const MacroEvent& event);
// Removes event index, moves the later events and blocks down and clears the freed slot.
EventEditResult deleteEvent(Macro& macro, int index);

// Makes a record read from outside safe for every user: NUL-terminated name,
// eventCount <= 180, counters equal to the events of their kind and within their
// limits (an event past its kind's limit, or an LED / 0xFB event whose block index is
// above 4, becomes a pure pause with its delay kept), LED and 0xFB events numbered
// 0, 1, ... in event order, and no block longer than its 68 bytes (step count <= 16).
// Returns true when something had to change.
bool normalizeMacro(Macro& macro);

// The CPI value a set-CPI level stands for (levels outside the table mean 800).
int cpiForLevel(std::uint16_t level);

}  // namespace gm

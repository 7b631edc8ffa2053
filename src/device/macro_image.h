#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "macro/macro.h"

namespace gm {

inline constexpr std::uint16_t kMaxMacroDelayMs = 10000;
inline constexpr std::uint8_t kMaxDelayByte = 127;
inline constexpr std::size_t kMaxAllocatedMacroSize = 0x2000;
// The LED blocks' addresses must stay within the 14 bits an LED entry carries.
inline constexpr std::uint32_t kLedAddressLimit = 0x4001;
inline constexpr std::u16string_view kMacroEncodingError = u"Error!";

// Rounds up to a multiple of 8.
constexpr std::size_t roundUp8(std::size_t n) { return (n + 7) / 8 * 8; }

// The delay of one event in report intervals of the mouse: the event's own delay byte
// plus its extra pause entries add up to the delay.
struct EventDelay {
    std::uint16_t units = 0;     // min(delayAfter, 10000) / delay unit
    std::uint8_t delayByte = 1;  // 1 .. 127
    int fullPauses = 0;          // extra entries 7F 00
    bool zeroPause = false;      // one extra entry 00 00 (units a multiple of 127)
    int extraEntries() const { return fullPauses + (zeroPause ? 1 : 0); }
};
// delayUnitMs = pollingInterval + 1 (1, 2, 4 or 8 ms); values below 1 count as 1.
EventDelay splitDelay(std::uint16_t delayAfter, int delayUnitMs);

// The number X of extra pause entries of the macro's events.
int extraPauseEntries(const Macro& macro, int delayUnitMs);
// N + X, N = eventCount (3 for a macro without events): the directory's entry count.
int macroEntryCount(const Macro& macro, int delayUnitMs);
// Offset of the first LED block in the image.
std::size_t ledBlocksOffset(const Macro& macro, int delayUnitMs);
// The space the macro's image takes in macro memory (not capped).
std::size_t macroSize(const Macro& macro, int delayUnitMs);
// The size the allocation counts: the macro size, at most 0x2000.
std::size_t allocatedMacroSize(const Macro& macro, int delayUnitMs);

// A recoil or group macro played in mode 2 (the whole playMode byte) whose events last
// less than 20 ms is repeated 40 div T times (T = 1 + the sum of its delays) before it is
// sized and encoded; the copies turn kinds above 0xF6 into pure pauses, and copying
// stops at 180 events. Returns whether the event list grew.
bool expandShortRepeatingMacro(Macro& macro);

// The image repeat count: 1 for playback modes 1 and 2, else repeatCount. Built-in
// macros play as mode 0 (asModeZero).
std::uint16_t imageRepeatCount(const Macro& macro, bool asModeZero);

// The mouse's byte form of one macro, built at a given mouse address: repeat count, the
// event entries with their extra pauses, the LED blocks at multiples of 8. The buffer is
// macroSize() bytes; whatever would not fit in it is dropped.
struct MacroImage {
    std::vector<std::uint8_t> bytes;
    // Texts to show, in order ("Error!" for LED events that cannot be encoded).
    std::vector<std::u16string> messages;
    // An LED block would end beyond 0x4001: the download must stop.
    bool stopped = false;

    static MacroImage encode(const Macro& macro, int delayUnitMs, std::uint32_t address,
                             bool asModeZero);
};

// The image of a recoil adjustment: size bytes (entries that do not fit are dropped);
// delays are single delay bytes; every move's vertical distance first goes one step
// stronger (direction 1, while below 30) or weaker (direction 0, while above 0), in the
// macro itself. CPI events as in the download; every other event takes two bytes for
// action 1 or 2 and for a pause, nothing otherwise.
std::vector<std::uint8_t> encodeRecoilAdjustment(Macro& macro, int direction, int delayUnitMs,
                                                 std::size_t size);

}  // namespace gm

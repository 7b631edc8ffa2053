#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "macro/macro.h"

// The text form of one macro in a macro file: one three-digit decimal number per byte.
namespace gm {

inline constexpr std::uint8_t kMacroFileVersion = 3;
inline constexpr std::size_t kHeaderNumbersV3 = 81;     // with optionA, optionB, reserved
inline constexpr std::size_t kHeaderNumbersOld = 75;    // older files: no options
inline constexpr std::size_t kEventSlotNumbers = 8;
inline constexpr std::size_t kLineNumbersV3 = kHeaderNumbersV3 + kMaxEvents * kEventSlotNumbers +
                                              kMaxBlocks * kLedBlockSize;  // 1861
inline constexpr std::size_t kNameNumbers = 2 * kMacroNameUnits;           // 60

// Header size of a file of the given "DAT_VER" byte.
std::size_t headerNumbers(std::uint8_t version);

// The version-3 line of a record; kinds go through hidToVirtualKey, the reserved bytes
// are written as 0, auxBlocks are not written.
std::u16string encodeMacroLine(const Macro& macro);

// Decodes a line written with the given format version into the record. Every field
// the line carries is set (numbers past the end of the line read as 0); optionA,
// optionB and the reserved bytes are taken only from a version-3 line and otherwise
// keep their values, as do auxBlocks. Kinds go through virtualKeyToHid. The record is
// normalized afterwards (see normalizeMacro).
void decodeMacroLine(std::u16string_view line, std::uint8_t version, int uiLanguage, Macro& macro);

// The name held in the first 60 numbers of a line, up to its terminator (at most 29
// code units).
std::u16string decodeMacroName(std::u16string_view line);

}  // namespace gm

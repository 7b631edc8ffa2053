#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macro/led_step_block.h"
#include "macro/macro.h"

// What the macro page's lists show: the rows of events and pauses, and the rows of an
// LED event's step block.
namespace gm {

inline constexpr std::int32_t kNoStyle = -1;

// Row styles (icon numbers of each list's image list).
inline constexpr std::int32_t kStyleFoldedGroup = 0;
inline constexpr std::int32_t kStyleUnfoldedGroup = 1;
inline constexpr std::int32_t kStyleMacro = 2;
inline constexpr std::int32_t kStylePause = 0;  // pause rows and pure-pause events
inline constexpr std::int32_t kStylePress = 1;
inline constexpr std::int32_t kStyleRelease = 2;
inline constexpr std::int32_t kStyleMove = 3;
inline constexpr std::int32_t kStyleLed = 4;
inline constexpr std::int32_t kStyleCpi = 5;

struct ListRow {
    std::u16string text;
    std::int32_t style = kNoStyle;
    friend bool operator==(const ListRow&, const ListRow&) = default;
};

// "    %dms": four blanks, the pause, "ms".
std::u16string pauseRowText(std::uint16_t delay);
// "[DPI]:800 " and the other set-CPI texts of a level.
std::u16string cpiRowText(std::uint16_t level);
// The row of event index of the macro (its text and style).
ListRow eventRow(const Macro& macro, std::size_t index, std::int32_t uiLanguage);

// The mode name of an LED step's mode code; codes without a name are "Ambilight".
std::u16string ledStepModeName(std::uint8_t mode, std::int32_t uiLanguage);
// Whether a mode code has a name of its own (1, 2, 3, 6, 9).
bool isNamedLedStepMode(std::uint8_t mode);

// The LED detail list of a block: its length row, then one row per byte from byte 4 up
// to byte 4n + 2 (n = the step count). Only the first step's values are filled in. An
// unnamed first mode is stored as 7 and a colour 0 as 1 in the block, as the list shows
// them. `mode` receives the first step's (stored) mode code.
std::vector<ListRow> ledDetailRows(LedStepBlock& block, std::int32_t uiLanguage,
                                   std::uint8_t& mode);

}  // namespace gm

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/config_record.h"

// The LED step popups of the macro page: the mode of a step (rows 1-3) and its colour
// (rows 1-4, shown as the user colours).
namespace gm {

inline constexpr int kLedStepModeRows = 3;
inline constexpr int kLedStepColourRows = 4;

std::u16string ledStepModeRowText(int row, std::int32_t uiLanguage);
// The mode byte of row 1-3 (1, 2, 6), or nothing.
std::optional<std::uint8_t> ledStepModeOfRow(int row);
// The colour byte of row 1-4 (1, 3, 5, 7), or nothing.
std::optional<std::uint8_t> ledStepColourOfRow(int row);
// The fill of colour row 1-4: user colour row - 1 (0x00BBGGRR).
std::optional<Colour> ledStepColourFill(const ConfigRecord& record, int row);

}  // namespace gm

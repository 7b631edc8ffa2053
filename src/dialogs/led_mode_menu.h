#pragma once

#include <cstdint>
#include <string>

#include "config/config_record.h"

// The lighting-mode menu of the lighting page: modes 0-4, one row each.
namespace gm {

inline constexpr int kLedModeMenuRows = 5;

std::u16string ledModeMenuRowText(int row, std::int32_t uiLanguage);
// Row i (1-based) sets ledType i - 1; returns whether the row chose anything.
bool chooseLedMode(ConfigRecord& record, int row);

}  // namespace gm

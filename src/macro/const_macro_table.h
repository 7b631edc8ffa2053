#pragma once

#include <array>
#include <cstdint>

#include "macro/macro_table.h"

namespace gm {

// The built-in macros read from "constMacro.dat" at start-up; button codes 33-49 name
// records 0-16.
struct ConstMacroTable {
    std::array<Macro, kMacroTableRecords> records{};
    std::int16_t count = 0;
};

}  // namespace gm

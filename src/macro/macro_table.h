#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "macro/macro.h"

namespace gm {

inline constexpr std::size_t kMacroTableRecords = 21;
inline constexpr std::size_t kMaxGroupMacros = 20;
inline constexpr std::size_t kTemplateRecord = 20;  // stays empty: the blank template

// The open macro group: records 0-19 the group's macros in list order, record 20 the
// blank template. protectedGroup says whether the open group is protected: the editing
// commands refuse to change its macros.
struct MacroTable {
    std::array<Macro, kMacroTableRecords> records{};
    std::int16_t count = 0;
    bool protectedGroup = false;
};

}  // namespace gm

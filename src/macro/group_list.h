#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "macro/macro_table.h"

namespace gm {

inline constexpr int kMaxGroups = 12;
inline constexpr int kGroupIndexKeys = 20;  // "MACRO_GROUP_NAME" keys "0" .. "19"

// The macro groups in display order, with the names of every group's macros.
// Entries at and beyond count are empty.
struct GroupList {
    int count = 0;                                       // 0 .. 12
    std::array<std::u16string, kMaxGroups> names;
    int currentGroup = 0;                                // the open group
    std::array<int, kMaxGroups> macroCounts{};           // 0 .. 20
    std::array<std::array<std::u16string, kMaxGroupMacros>, kMaxGroups> macroNames;

    // Index of the group with exactly this name, or -1.
    int indexOf(std::u16string_view name) const;
    // Appends a group; false when 12 groups exist.
    bool append(std::u16string name);
    // Removes a group: the later ones move up, the freed last place is cleared.
    void remove(int index);
};

}  // namespace gm

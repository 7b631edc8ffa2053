#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "macro/group_list.h"

namespace gm {

// One row of the macro list: a group, or one macro of an unfolded group.
struct MacroListRow {
    bool isGroup = false;
    std::int8_t group = 0;
    std::int8_t macro = -1;  // index within the group; -1 on a group row

    friend bool operator==(const MacroListRow&, const MacroListRow&) = default;
};

using ExpandedGroups = std::array<bool, kMaxGroups>;

// The rows of the macro list in order: every group, each unfolded one followed by its
// macros (at most 20).
std::vector<MacroListRow> buildMacroListRows(const GroupList& groups, const ExpandedGroups& expanded);

// The text a row shows: the group's name or the macro's name.
std::u16string macroListRowText(const GroupList& groups, const MacroListRow& row);

// The row index of a group's row, or of one of its macros, in the rows built from the same
// list; -1 when there is no such row.
int macroListRowIndex(const std::vector<MacroListRow>& rows, int group, int macro = -1);

}  // namespace gm

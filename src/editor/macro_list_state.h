#pragma once

#include "editor/macro_list_row.h"

namespace gm {

// What the macro page remembers of its macro list between commands (the open group is
// the GroupList's currentGroup).
struct MacroListState {
    ExpandedGroups expandedGroups{};  // initially every group folded
    int shownMacro = 0;               // MacroTable index of the macro in the event list
    int macroListSelection = 0;       // the remembered selected row; -1 for none
};

}  // namespace gm

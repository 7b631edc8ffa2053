/*
 * Builds the macro list's rows from the group list and the folded state, gives each row its text
 * and finds a row's index again. Rows are built in group order, so an index stays valid only until
 * the next build.
 */
#include "editor/macro_list_row.h"

#include <algorithm>

namespace gm {

std::vector<MacroListRow> buildMacroListRows(const GroupList& groups, const ExpandedGroups& expanded) {
    std::vector<MacroListRow> rows;
    // A negative count gives no rows; more than kMaxGroups is cut.
    const int count = std::clamp(groups.count, 0, kMaxGroups);
    for (int g = 0; g < count; ++g) {
        const auto place = static_cast<std::size_t>(g);
        // Group row, with macro -1. Example: two groups, group 0 unfolded with 3 macros gives G0,
        // M0.0, M0.1, M0.2, G1.
        rows.push_back({true, static_cast<std::int8_t>(g), -1});
        if (!expanded[place]) {
            continue;
        }
        const int macros = std::clamp(groups.macroCounts[place], 0, static_cast<int>(kMaxGroupMacros));
        for (int m = 0; m < macros; ++m) {
            rows.push_back({false, static_cast<std::int8_t>(g), static_cast<std::int8_t>(m)});
        }
    }
    return rows;
}

std::u16string macroListRowText(const GroupList& groups, const MacroListRow& row) {
    // A row outside the group or macro arrays shows empty text.
    if (row.group < 0 || row.group >= kMaxGroups) {
        return {};
    }
    const auto place = static_cast<std::size_t>(row.group);
    if (row.isGroup) {
        return groups.names[place];
    }
    if (row.macro < 0 || row.macro >= static_cast<int>(kMaxGroupMacros)) {
        return {};
    }
    return groups.macroNames[place][static_cast<std::size_t>(row.macro)];
}

int macroListRowIndex(const std::vector<MacroListRow>& rows, int group, int macro) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MacroListRow& row = rows[i];
        // macro < 0 matches only the group row, otherwise only macro rows. In the example above,
        // group 1 gives 4 and group 0, macro 2 gives 3.
        if (row.group == group && (macro < 0 ? row.isGroup : (!row.isGroup && row.macro == macro))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace gm

/*
 * Builds the caption name lookups from the session's optional tables. Slot captions can then be
 * made even when the group or recoil tables are absent.
 */
#include "skin/page_model.h"

#include <algorithm>

namespace gm {

int PageModel::recoilCount() const {
    if (recoil == nullptr) {
        return 0;
    }
    // A count outside 0 .. kRecoilMacroRecords is clamped. For example, -2 gives 0.
    return std::clamp<int>(recoil->count, 0, static_cast<int>(kRecoilMacroRecords));
}

CaptionNames PageModel::captionNames() const {
    CaptionNames names;
    if (layouts != nullptr) {
        names.functionNames = layouts->functionNames;
    }
    if (groups != nullptr) {
        const GroupList* list = groups;
        // The lambda captures the table pointer rather than the model, so the table must outlive
        // the returned names. An out-of-range group or macro gives an empty name.
        names.groupMacroName = [list](int group, int macro) -> std::u16string {
            if (group < 0 || group >= kMaxGroups || macro < 0 ||
                macro >= static_cast<int>(kMaxGroupMacros)) {
                return {};
            }
            return list->macroNames[static_cast<std::size_t>(group)][static_cast<std::size_t>(macro)];
        };
    }
    names.recoilCount = recoilCount();
    if (recoil != nullptr) {
        const RecoilMacroTable* table = recoil;
        // Out-of-range indexes give an empty name, as for group macros.
        names.recoilName = [table](int index) -> std::u16string {
            if (index < 0 || index >= static_cast<int>(kRecoilMacroRecords)) {
                return {};
            }
            return table->names[static_cast<std::size_t>(index)];
        };
    }
    return names;
}

}  // namespace gm

#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "dialogs/recoil_dialog_state.h"
#include "skin/page_access.h"

namespace gm {

// The recoil dialog's controls for assistive technology and the keyboard, in reading
// order: the title and the close icon beside it, the weapon list, the three edits
// (strength, repeat count, interval), the two playback modes (one arrow group), the hint,
// then Close, Apply and Cancel. The drawn ones are the dialog's layout entries
// (AccessLayout::Recoil); the edits are ChildWindow entries 1-3; the title and the hint
// are texts, read but never focused. Names come from the layout of the interface
// language, with words of that language where the skin has no caption.
std::vector<AccessControl> recoilDialogControls(const RecoilDialogState& state, std::int32_t uiLanguage);

// The ChildWindow id of an edit (0-2), and back (-1 when the id is no edit).
AccessId recoilEditId(int edit);
int recoilEditOf(const AccessId& id);

// A point of a drawn entry that the dialog's hit-testing gives to that very entry, so
// that a press there is a click on it; none when another entry covers it whole.
std::optional<std::pair<std::int32_t, std::int32_t>> recoilClickPoint(const RecoilDialogState& state,
                                                                       std::int32_t entry);

}  // namespace gm

/*
 * Turns mouse positions over the warning box into a hovered area (1 for OK, 2 for cancel, 255 for
 * none) and derives the release result from it, while the keyboard focus flips between the two
 * buttons.
 */
#include "dialogs/warning_dlg_state.h"

namespace gm {

WarningDlgState::WarningDlgState(const SkinLayout& layout) : m_layout(layout) {}

bool WarningDlgState::mouseMove(int x, int y) {
    std::int32_t area = kWarningNoArea;
    // OK is tested first, so where the two rectangles overlap the point counts as OK.
    if (m_layout.button(0).contains(x, y)) {
        area = kWarningOk;
    } else if (m_layout.button(1).contains(x, y)) {
        area = kWarningCancel;
    }
    const bool changed = area != m_hovered;
    m_hovered = area;
    return changed;
}

void WarningDlgState::focusOther() {
    m_focused = m_focused == kWarningOk ? kWarningCancel : kWarningOk;
}

int WarningDlgState::releaseResult() const {
    // A release anywhere off both buttons gives 0, which keeps the box open.
    return m_hovered == kWarningOk || m_hovered == kWarningCancel ? m_hovered : 0;
}

}  // namespace gm

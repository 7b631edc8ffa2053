/*
 * Applies a confirmed key capture to the macro event behind a selected event-list row, then resets
 * the shared capture.
 */
#include "dialogs/key_confirmed.h"

#include "macro/macro_event.h"

namespace gm {

bool OnKeyConfirmed(Macro& macro, int eventListSelection, KeyCaptureState& state) {
    // Example: row 6 writes event 3, while row 5 or -1 returns false with the state untouched.
    if (eventListSelection < 0 || eventListSelection % 2 != 0) {
        return false;
    }
    const int event = eventListSelection / 2;
    const std::uint8_t code = state.capturedKeyCode;
    const bool specialKind = code >= kKindMove && code <= kKindFB;
    // Both bounds are checked because eventCount alone does not keep the index inside the kind
    // array.
    if (event < macro.eventCount && event < kMaxEvents && code != 0 && !specialKind) {
        macro.kind[static_cast<std::size_t>(event)] = code;
    }
    // The capture is cleared even when the write was skipped.
    state.keyEditPending = false;
    state.capturedKeyCode = 0;
    state.capturedKeyName.clear();
    return true;
}

}  // namespace gm

/*
 * Sets up and clears the shared capture fields around a key edit, and holds the program's single
 * instance.
 */
#include "dialogs/key_capture_state.h"

#include <utility>

namespace gm {

void KeyCaptureState::presetForEdit(std::u16string currentKeyName) {
    keyEditPending = true;
    capturedKeyName = std::move(currentKeyName);
    capturedKeyCode = 0;
}

void KeyCaptureState::clearAfterConfirm() {
    keyEditPending = false;
    capturedKeyCode = 0;
    capturedKeyName.clear();
}

KeyCaptureState& keyCaptureState() {
    // This is a function-local static, built on first call and then reused by every caller.
    static KeyCaptureState state;
    return state;
}

}  // namespace gm

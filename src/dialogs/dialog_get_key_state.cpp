/*
 * Holds the key dialog's hover, press, capture and button-text decisions, working on a copy of the
 * skin layout and on a KeyCaptureState it shares by reference with the main window. open() turns
 * capture on, keyMessage() turns each virtual key into a HID usage and a name while capture is on,
 * and close() turns capture and the pressed look off. Neither clears the captured code or name;
 * those stay for the confirm handler to read.
 */
#include "dialogs/dialog_get_key_state.h"

#include "dialogs/keyset_key_name.h"
#include "dialogs/keyset_virtual_key.h"

namespace gm {

DialogGetKeyState::DialogGetKeyState(const SkinLayout& layout, KeyCaptureState& shared)
    : m_layout(layout), m_shared(shared) {}

void DialogGetKeyState::open() {
    m_shared.keyCaptureActive = true;
}

bool DialogGetKeyState::mouseMove(std::int32_t x, std::int32_t y) {
    // Only buttons 0-3 are tested. A return of true only on a change means one repaint per entry
    // or exit, not one per mouse move.
    m_hovered = m_layout.hitTest(x, y, 0, kKeyDialogButtons - 1);
    if (m_hovered == m_lastHovered) {
        return false;
    }
    m_lastHovered = m_hovered;
    return true;
}

KeyDialogAction DialogGetKeyState::leftButtonDown() {
    if (m_hovered == kNoEntry) {
        return KeyDialogAction::None;
    }
    // Any hovered button looks pressed, including the key button and button 3, which start no
    // action.
    m_shared.keyButtonPressed = true;
    if (m_hovered == kKeyButtonConfirm) return KeyDialogAction::Confirm;
    if (m_hovered == kKeyButtonCancel) return KeyDialogAction::Cancel;
    return KeyDialogAction::None;
}

void DialogGetKeyState::leftButtonUp() {
    m_shared.keyButtonPressed = false;
}

bool DialogGetKeyState::keyMessage(const KeyMessage& message) {
    // Messages that arrive before open() or after close() leave the shared state untouched.
    if (!m_shared.keyCaptureActive) {
        return false;
    }
    m_shared.capturedKeyCode = KeysetVirtualKeyToUsage(message.virtualKey);
    m_shared.capturedKeyName = KeysetKeyName(m_shared.capturedKeyCode);
    return true;
}

void DialogGetKeyState::close() {
    m_shared.keyCaptureActive = false;
    m_shared.keyButtonPressed = false;
}

std::u16string_view DialogGetKeyState::buttonText(std::int32_t index) const {
    if (index == kKeyButtonKey) {
        // The view points into the shared name, so it is only valid until the next capture or
        // clear.
        return m_shared.capturedKeyName;
    }
    return m_layout.button(index).caption;
}

}  // namespace gm

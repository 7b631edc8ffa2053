#pragma once

#include <cstdint>
#include <string>

namespace gm {

// What the key dialog and the main window share about the key being captured. The
// program has one (keyCaptureState()); tests make their own.
struct KeyCaptureState {
    std::uint8_t capturedKeyCode = 0;  // HID usage of the last key captured; 0 = none
    std::u16string capturedKeyName;    // shown on the dialog's key button
    bool keyCaptureActive = false;     // the open dialog takes key messages
    bool keyEditPending = false;       // Modify opened the dialog for the selected event
    bool keyButtonPressed = false;     // the left button went down on a dialog button

    // Modify on a key event, before the dialog opens: the event's current name is shown
    // and no key counts as captured yet, so that confirming without pressing a key leaves
    // the event as it is.
    void presetForEdit(std::u16string currentKeyName);
    // The confirm was handled: no edit pending, no code, no name.
    void clearAfterConfirm();
};

// The program's one capture state (UI thread only).
KeyCaptureState& keyCaptureState();

}  // namespace gm

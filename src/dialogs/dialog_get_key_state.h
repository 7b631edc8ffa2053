#pragma once

#include <cstdint>
#include <string_view>

#include "dialogs/key_capture_state.h"
#include "platform/key_message.h"
#include "skin/skin_layout.h"

namespace gm {

inline constexpr std::int32_t kKeyDialogButtons = 4;
inline constexpr std::int32_t kKeyButtonKey = 0;      // shows the captured key's name
inline constexpr std::int32_t kKeyButtonConfirm = 1;
inline constexpr std::int32_t kKeyButtonCancel = 2;
inline constexpr std::uint32_t kKeyNameColour = 0x00FFBC07;  // RGB(7, 188, 255)
// What the dialog's confirm sends to the main window.
inline constexpr int WM_KEY_CONFIRMED = 2037;

enum class KeyDialogAction { None, Confirm, Cancel };

// The key dialog's decisions: which button the mouse is on, what a press does, what each
// key message captures, and the texts of the four buttons.
class DialogGetKeyState {
public:
    DialogGetKeyState(const SkinLayout& layout, KeyCaptureState& shared);

    // The dialog initialised: key messages are captured from now on.
    void open();
    // Hovered button for a mouse position (the first of 0-3 holding it, else 255); true
    // when it differs from the last hovered button (repaint).
    bool mouseMove(std::int32_t x, std::int32_t y);
    // Left button down: a hovered button looks pressed; the action it starts.
    KeyDialogAction leftButtonDown();
    void leftButtonUp();
    // A key message while capturing: both presses and releases capture, so the key let
    // go last is the one kept. True when the dialog must repaint.
    bool keyMessage(const KeyMessage& message);
    // Every way of closing: capture off, no button held.
    void close();

    std::int32_t hovered() const { return m_hovered; }
    const SkinButton& button(std::int32_t index) const { return m_layout.button(index); }
    std::u16string_view buttonText(std::int32_t index) const;
    const KeyCaptureState& shared() const { return m_shared; }

private:
    SkinLayout m_layout;
    KeyCaptureState& m_shared;
    std::int32_t m_hovered = kNoEntry;
    std::int32_t m_lastHovered = kNoEntry;
};

}  // namespace gm

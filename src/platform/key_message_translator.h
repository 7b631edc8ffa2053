#pragma once

#include <cstdint>
#include <optional>

#include "platform/key_message.h"

namespace gm {

// One key event of the toolkit as the capture sees it.
struct RawKeyEvent {
    bool press = true;
    bool autoRepeat = false;
    std::uint32_t keysym = 0;   // X keysym (0 when the platform gives none)
    std::uint32_t keycode = 0;  // X keycode (0 when unknown)
    std::uint8_t fallbackVirtualKey = 0;  // from the toolkit's own key code, when no keysym
};

// Turns key events into key messages: a press or release while an Alt key is held (and
// F10 either way) is a system key message, as the keyboard reports them to the program
// on its first platform; releasing Alt itself is a plain key-up. Releases that only
// belong to an auto-repeat are dropped; repeated presses pass, the users of the capture
// decide about them. Keys without a virtual key give nothing.
class KeyMessageTranslator {
public:
    std::optional<KeyMessage> translate(const RawKeyEvent& event);
    void reset() { m_leftAlt = m_rightAlt = false; }
    bool altHeld() const { return m_leftAlt || m_rightAlt; }

private:
    bool m_leftAlt = false;
    bool m_rightAlt = false;
};

}  // namespace gm

/*
 * Converts one toolkit key event into a key message. It keeps which Alt keys are down across
 * calls, so later keys know whether Alt is held.
 */
#include "platform/key_message_translator.h"

#include "platform/keysym_translation.h"

namespace gm {

std::optional<KeyMessage> KeyMessageTranslator::translate(const RawKeyEvent& event) {
    if (!event.press && event.autoRepeat) {
        return std::nullopt;
    }
    // The keysym decides when there is one, otherwise the keycode does, then the toolkit's key.
    // With none of them, nothing is returned.
    std::uint8_t vk = event.keysym != 0 ? virtualKeyFromKeysym(event.keysym, event.keycode)
                                        : virtualKeyFromKeycode(event.keycode);
    if (vk == 0) {
        vk = event.fallbackVirtualKey;
    }
    if (vk == 0) {
        return std::nullopt;
    }
    const bool isAlt = vk == kVkLeftAlt || vk == kVkRightAlt;
    if (event.press && isAlt) {
        (vk == kVkLeftAlt ? m_leftAlt : m_rightAlt) = true;
    }
    // The flag is cleared before deciding on an Alt release. Releasing the only held Alt gives
    // WM_KEYUP, while releasing left Alt with right Alt still down gives WM_SYSKEYUP.
    bool system = altHeld() || vk == kVkF10;
    if (!event.press && isAlt) {
        (vk == kVkLeftAlt ? m_leftAlt : m_rightAlt) = false;
        system = altHeld();
    }
    KeyMessage message;
    message.virtualKey = vk;
    if (event.press) {
        message.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    } else {
        message.message = system ? WM_SYSKEYUP : WM_KEYUP;
    }
    return message;
}

}  // namespace gm

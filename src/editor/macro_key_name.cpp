/*
 * Turns an event's key code into its event-list name: four codes are named here, with the mouse
 * buttons by interface language, and every other code goes through the key dialog's names.
 */
#include "editor/macro_key_name.h"

#include "config/ui_language.h"
#include "dialogs/keyset_key_name.h"

namespace gm {

std::u16string MacroKeyName(std::uint8_t code, std::int32_t uiLanguage) {
    const bool english = isEnglish(uiLanguage);
    switch (code) {
    case 42: return u"BACKSPACE";
    case 241: return english ? u"L-KEY" : u"左键";
    case 242: return english ? u"M-KEY" : u"中键";
    case 243: return english ? u"R-KEY" : u"右键";
    default: break;
    }
    return hasKeysetKeyName(code) ? KeysetKeyName(code) : std::u16string(u"Unkown");
}

}  // namespace gm

#pragma once

#include <cstdint>
#include <string>

namespace gm {

// The name of an event's key code in the event list: the key dialog's names, with
// "BACKSPACE" for usage 42, the three mouse buttons 241-243 by interface language, and
// "Unkown" for every code without a name.
std::u16string MacroKeyName(std::uint8_t code, std::int32_t uiLanguage);

}  // namespace gm

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Readable names of the keys and mouse buttons a macro description may use. Only keys
// that the macro files store and read back unchanged have a name.
namespace gm::skindata {

// The HID usage (or mouse-button code 0xF1-0xF3) of a key name, compared without regard
// to ASCII case: "A".."Z", "0".."9", "F1".."F24", "Enter", "LCtrl", "MouseLeft", ...
std::optional<std::uint8_t> keyUsageByName(std::string_view name);

}  // namespace gm::skindata

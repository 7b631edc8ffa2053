#pragma once

#include <cstdint>
#include <string_view>

// The key dialog's key tables.
namespace gm {

// Virtual-key code to HID keyboard usage; a code the table does not name is returned
// unchanged (generic Shift, 16, gives usage 16).
std::uint8_t KeysetVirtualKeyToUsage(std::uint8_t virtualKey);

// The name the key dialog shows for a usage; "NON-AVAILABLE" for usages without one.
std::u16string_view KeysetKeyName(std::uint8_t usage);

}  // namespace gm

#pragma once

#include <cstdint>

// The key dialog's conversion of captured keys (their names: keyset_key_name.h).
namespace gm {

// Virtual-key code to HID keyboard usage; a code the table does not name is returned
// unchanged (generic Shift, 16, gives usage 16).
std::uint8_t KeysetVirtualKeyToUsage(std::uint8_t virtualKey);

}  // namespace gm
